#pragma once

namespace OFX {

enum ContextEnum {
    eContextNone,
    eContextGenerator,
    eContextFilter,
    eContextTransition,
    eContextPaint,
    eContextGeneral,
    eContextRetimer,
};

enum BitDepthEnum {
    eBitDepthNone,
    eBitDepthUByte,
    eBitDepthUShort,
    eBitDepthHalf,
    eBitDepthFloat,
};

enum RenderSafetyEnum {
    eRenderUnsafe,
    eRenderInstanceSafe,
    eRenderFullySafe,
};

// The property values the host exchanges for them.
const char *mapContextEnumToString(ContextEnum context);
const char *mapBitDepthEnumToString(BitDepthEnum depth);
const char *mapRenderSafetyEnumToString(RenderSafetyEnum safety);

} // namespace OFX
