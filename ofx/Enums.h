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
    ePixelComponentRGB,
    ePixelComponentAlpha,
    ePixelComponentCustom,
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
// Unknown texts map to eBitDepthNone and ePixelComponentCustom.
BitDepthEnum mapStrToBitDepthEnum(const std::string &text);
PixelComponentEnum mapStrToPixelComponentEnum(const std::string &text);
// eContextNone for a context this layer does not know.
ContextEnum mapContextStringToEnum(const std::string &context);

} // namespace OFX
