/*
 * Writes a described clip's capabilities into the host's property set, one property per setter,
 * with booleans stored as the ints 0 or 1.
 */
#include "ofx/ClipDescriptor.h"

#include "ofx/OfxParam.h"

namespace OFX {

void ClipDescriptor::addSupportedComponent(PixelComponentEnum component)
{
    // Appends rather than sets, so each call adds one more component to the list the host reads.
    props_.propAppendString(kOfxImageEffectPropSupportedComponents, mapPixelComponentEnumToString(component));
}

void ClipDescriptor::setTemporalClipAccess(bool enabled)
{
    props_.propSetInt(kOfxImageEffectPropTemporalClipAccess, enabled);
}

void ClipDescriptor::setSupportsTiles(bool enabled)
{
    props_.propSetInt(kOfxImageEffectPropSupportsTiles, enabled);
}

void ClipDescriptor::setIsMask(bool mask)
{
    props_.propSetInt(kOfxImageClipPropIsMask, mask);
}

} // namespace OFX
