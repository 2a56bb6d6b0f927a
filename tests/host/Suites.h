#pragma once

#include "ofx/OfxSuites.h"

namespace testhost {

// The suite tables this host hands out.
const OfxPropertySuiteV1 &propertySuite();
const OfxImageEffectSuiteV1 &imageEffectSuite();

} // namespace testhost
