/*
 * Converts ACEScg or ACES 2065-1 to ARRI LogC3 in Wide Gamut 3 and back, one scalar pixel at a
 * time. The ACES paths first go through ACEScg. Alpha is carried unchanged.
 */
#include "sources/ArriLogC3.h"

#include "sources/AcesGamutCompress.h"
#include "sources/AcesPrimaries.h"
#include "sources/ColourMatrix.h"

#include <cmath>

using namespace logC3;

float logC3Encode(float x)
{
    // The curve is evaluated in double and rounded once, so the batched kernel's double lanes give
    // the same bits.
    const double v = x;
    // At x = kCut the linear branch gives 5.367655·0.010591 + 0.092809 ≈ 0.149658, which is
    // kEncodedCut, so the branches meet.
    return static_cast<float>(v > kCut ? kC * std::log10(kA * v + kB) + kD : kE * v + kF);
}

float logC3Decode(float y)
{
    const double v = y;
    return static_cast<float>(v > kEncodedCut ? (std::pow(10.0, (v - kD) / kC) - kB) / kA : (v - kF) / kE);
}

rgba acescg_to_logc3(rgba c)
{
    // The decode path does not reverse this compression.
    const rgba wide = applyMatrix(kAp1ToAwg3, ACESRefGamutCompress(c));
    return {logC3Encode(wide.r), logC3Encode(wide.g), logC3Encode(wide.b), wide.a};
}

rgba logc3_to_acescg(rgba c)
{
    return applyMatrix(kAwg3ToAp1, {logC3Decode(c.r), logC3Decode(c.g), logC3Decode(c.b), c.a});
}

rgba aces2065_to_logc3(rgba c)
{
    return acescg_to_logc3(a2065_to_acescg(c));
}

rgba logc3_to_aces2065(rgba c)
{
    return acescg_to_a2065(logc3_to_acescg(c));
}
