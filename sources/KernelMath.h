#pragma once

#include "sources/PixelTypes.h"

#include <cmath>

// Limits v to 0..1. Written so that NaN gives 0: a NaN that slipped through
// would otherwise become a LUT index, and that read would be out of bounds.
inline float clampUnit(float v)
{
    const float nonNegative = v > 0.0f ? v : 0.0f;
    return nonNegative < 1.0f ? nonNegative : 1.0f;
}

// The larger of a and b; a NaN operand, quiet or signalling, yields the
// other one. (std::fmax answers NaN for a signalling one, and the batched
// kernel's lane-wise maximum, which cannot tell the two apart, would then
// disagree with the scalar one.)
inline float fmaxOf(float a, float b)
{
    if (std::isnan(a))
        return b;
    if (std::isnan(b))
        return a;
    return a > b ? a : b;
}

// x·wx + y·wy per colour channel; alpha is taken from x.
inline rgba blend(rgba x, float wx, rgba y, float wy)
{
    return {x.r * wx + y.r * wy, x.g * wx + y.g * wy, x.b * wx + y.b * wy, x.a};
}
