/*
 * Translates between this layer's enums and the host's property strings. Each to-string map
 * switches over the enumerators, and each reverse map compares the text against the same
 * constants, so known values round-trip. Values with no string of their own fall back:
 * eContextNone gives an empty string, while eBitDepthNone and the none and custom pixel components
 * give the matching none constant.
 */
#include "ofx/Enums.h"

#include "ofx/OfxCore.h"
#include "ofx/OfxImage.h"
#include "ofx/OfxParam.h"

namespace OFX {

const char *mapContextEnumToString(ContextEnum context)
{
    switch (context) {
    case eContextGenerator: return kOfxImageEffectContextGenerator;
    case eContextFilter: return kOfxImageEffectContextFilter;
    case eContextTransition: return kOfxImageEffectContextTransition;
    case eContextPaint: return kOfxImageEffectContextPaint;
    case eContextGeneral: return kOfxImageEffectContextGeneral;
    case eContextRetimer: return kOfxImageEffectContextRetimer;
    case eContextNone: break;
    }
    return "";
}

ContextEnum mapContextStringToEnum(const std::string &context)
{
    // Reuses the forward map so both directions stay in step; eContextNone is left out of the
    // candidates, so no text can match it, and it is only returned as the fallback.
    for (ContextEnum candidate : {eContextGenerator, eContextFilter, eContextTransition, eContextPaint,
                                  eContextGeneral, eContextRetimer})
        if (context == mapContextEnumToString(candidate))
            return candidate;
    return eContextNone;
}

const char *mapBitDepthEnumToString(BitDepthEnum depth)
{
    switch (depth) {
    case eBitDepthUByte: return kOfxBitDepthByte;
    case eBitDepthUShort: return kOfxBitDepthShort;
    case eBitDepthHalf: return kOfxBitDepthHalf;
    case eBitDepthFloat: return kOfxBitDepthFloat;
    case eBitDepthNone: break;
    }
    // The none depth constant is not among the texts mapStrToBitDepthEnum checks, so it maps back
    // through the fallback to eBitDepthNone.
    return kOfxBitDepthNone;
}

const char *mapRenderSafetyEnumToString(RenderSafetyEnum safety)
{
    switch (safety) {
    case eRenderUnsafe: return kOfxImageEffectRenderUnsafe;
    case eRenderInstanceSafe: return kOfxImageEffectRenderInstanceSafe;
    case eRenderFullySafe: return kOfxImageEffectRenderFullySafe;
    }
    // Reached only for a value outside the three enumerators, such as one cast from an int; it
    // then reports the unsafe setting.
    return kOfxImageEffectRenderUnsafe;
}

const char *mapPixelComponentEnumToString(PixelComponentEnum component)
{
    switch (component) {
    case ePixelComponentRGBA: return kOfxImageComponentRGBA;
    case ePixelComponentRGB: return kOfxImageComponentRGB;
    case ePixelComponentAlpha: return kOfxImageComponentAlpha;
    case ePixelComponentNone:
    case ePixelComponentCustom: break;
    }
    return kOfxImageComponentNone;
}

BitDepthEnum mapStrToBitDepthEnum(const std::string &text)
{
    if (text == kOfxBitDepthByte)
        return eBitDepthUByte;
    if (text == kOfxBitDepthShort)
        return eBitDepthUShort;
    if (text == kOfxBitDepthHalf)
        return eBitDepthHalf;
    if (text == kOfxBitDepthFloat)
        return eBitDepthFloat;
    return eBitDepthNone;
}

PixelComponentEnum mapStrToPixelComponentEnum(const std::string &text)
{
    if (text == kOfxImageComponentRGBA)
        return ePixelComponentRGBA;
    if (text == kOfxImageComponentRGB)
        return ePixelComponentRGB;
    if (text == kOfxImageComponentAlpha)
        return ePixelComponentAlpha;
    if (text == kOfxImageComponentNone)
        return ePixelComponentNone;
    // Any other text, such as a host's own component type, becomes ePixelComponentCustom; mapping
    // that back gives the none constant, so custom components do not round-trip.
    return ePixelComponentCustom;
}

} // namespace OFX
