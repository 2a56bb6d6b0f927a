#pragma once

#include "ofx/OfxParam.h"
#include "ofx/OfxSuites.h"

namespace testhost {

// The suite tables this host hands out.
const OfxPropertySuiteV1 &propertySuite();
const OfxImageEffectSuiteV1 &imageEffectSuite();
const OfxParameterSuiteV1 &parameterSuite();

} // namespace testhost
