/*
 * Asks the image effect suite for the property and parameter sets behind an effect handle; a
 * failing status raises an exception instead of returning a null handle.
 */
#include "ofx/EffectHandle.h"

#include "ofx/Exceptions.h"
#include "ofx/Suites.h"

namespace OFX {
namespace Private {

OfxPropertySetHandle effectPropertySet(OfxImageEffectHandle handle)
{
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(gEffectSuite->getPropertySet(handle, &props));
    return props;
}

OfxParamSetHandle effectParamSet(OfxImageEffectHandle handle)
{
    OfxParamSetHandle params = nullptr;
    throwSuiteStatusException(gEffectSuite->getParamSet(handle, &params));
    return params;
}

} // namespace Private
} // namespace OFX
