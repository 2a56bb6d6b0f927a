#pragma once

#include "ofx/OfxCore.h"

namespace OFX {
namespace Private {

// The property and parameter sets the host keeps for an effect handle,
// descriptor or instance alike.
OfxPropertySetHandle effectPropertySet(OfxImageEffectHandle handle);
OfxParamSetHandle effectParamSet(OfxImageEffectHandle handle);

} // namespace Private
} // namespace OFX
