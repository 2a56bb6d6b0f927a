#pragma once

#include "sources/PixelTypes.h"

// A 3×3 primaries conversion; each row gives one output channel from
// (r, g, b). Applied in single precision, alpha passes through.
struct ColourMatrix
{
    float m[3][3];
};

inline rgba applyMatrix(const ColourMatrix& matrix, rgba c)
{
    const auto row = [&](int i) { return matrix.m[i][0] * c.r + matrix.m[i][1] * c.g + matrix.m[i][2] * c.b; };
    return {row(0), row(1), row(2), c.a};
}
