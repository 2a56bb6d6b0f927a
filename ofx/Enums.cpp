#include "ofx/Enums.h"

#include "ofx/OfxCore.h"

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

const char *mapBitDepthEnumToString(BitDepthEnum depth)
{
    switch (depth) {
    case eBitDepthUByte: return kOfxBitDepthByte;
    case eBitDepthUShort: return kOfxBitDepthShort;
    case eBitDepthHalf: return kOfxBitDepthHalf;
    case eBitDepthFloat: return kOfxBitDepthFloat;
    case eBitDepthNone: break;
    }
    return kOfxBitDepthNone;
}

const char *mapRenderSafetyEnumToString(RenderSafetyEnum safety)
{
    switch (safety) {
    case eRenderUnsafe: return kOfxImageEffectRenderUnsafe;
    case eRenderInstanceSafe: return kOfxImageEffectRenderInstanceSafe;
    case eRenderFullySafe: return kOfxImageEffectRenderFullySafe;
    }
    return kOfxImageEffectRenderUnsafe;
}

} // namespace OFX
