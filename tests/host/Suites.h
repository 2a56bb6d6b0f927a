#pragma once

#include "ofx/OfxParam.h"
#include "ofx/OfxSuites.h"

namespace testhost {

// The suite tables this host hands out.
const OfxPropertySuiteV1 &propertySuite();
const OfxImageEffectSuiteV1 &imageEffectSuite();
const OfxParameterSuiteV1 &parameterSuite();
// Answers version 1 too: version 2 only adds to its table.
const OfxMessageSuiteV2 &messageSuite();

} // namespace testhost
