#pragma once

#include "tests/host/HostEffect.h"

#include <string>

namespace testhost {

// Everything the plug-in defined on a descriptor as text: each clip, then
// each parameter in definition order, with every property the plug-in set in
// the order it first set it and its final values. One line per property:
//   clip Source
//     OfxImageEffectPropSupportedComponents = "OfxImageComponentRGBA"
//   param OfxParamTypeDouble gain
//     OfxParamPropDefault = 1
std::string dumpDescription(const HostEffect &descriptor);

} // namespace testhost
