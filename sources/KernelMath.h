#pragma once

#include "sources/PixelTypes.h"

// Limits v to 0..1. Written so that NaN gives 0: a NaN that slipped through
// would otherwise become a LUT index, and that read would be out of bounds.
inline float clampUnit(float v)
{
    const float nonNegative = v > 0.0f ? v : 0.0f;
    return nonNegative < 1.0f ? nonNegative : 1.0f;
}

// x·wx + y·wy per colour channel; alpha is taken from x.
inline rgba blend(rgba x, float wx, rgba y, float wy)
{
    return {x.r * wx + y.r * wy, x.g * wx + y.g * wy, x.b * wx + y.b * wy, x.a};
}
