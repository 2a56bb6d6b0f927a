#pragma once

#include <string>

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

enum PixelComponentEnum {
    ePixelComponentNone,
    ePixelComponentRGBA,
    ePixelComponentAlpha,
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
const char *mapPixelComponentEnumToString(PixelComponentEnum component);
// eContextNone for a context this layer does not know.
ContextEnum mapContextStringToEnum(const std::string &context);

} // namespace OFX
