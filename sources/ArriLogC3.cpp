#include "sources/ArriLogC3.h"

#include "sources/AcesGamutCompress.h"
#include "sources/AcesPrimaries.h"
#include "sources/ColourMatrix.h"

#include <cmath>

namespace {

constexpr double kCut = 0.010591;
constexpr double kA = 5.555556;
constexpr double kB = 0.052272;
constexpr double kC = 0.24719;
constexpr double kD = 0.385537;
constexpr double kE = 5.367655;
constexpr double kF = 0.092809;
// The encoded value at kCut, where the curve turns from linear to log.
constexpr double kEncodedCut = 0.149658;

constexpr ColourMatrix kAp1ToAwg3 = {{
    {1.0399061f, -0.09518759f, 0.05528151f},
    {-0.04532826f, 0.85928494f, 0.18604273f},
    {-0.01033124f, 0.05464857f, 0.9556813f},
}};

constexpr ColourMatrix kAwg3ToAp1 = {{
    {0.96573305f, 0.1119179f, -0.07765088f},
    {0.04929339f, 1.1840594f, -0.23335285f},
    {0.0076205f, -0.06649819f, 1.058878f},
}};

} // namespace

float logC3Encode(float x)
{
    const double v = x;
    return static_cast<float>(v > kCut ? kC * std::log10(kA * v + kB) + kD : kE * v + kF);
}

float logC3Decode(float y)
{
    const double v = y;
    return static_cast<float>(v > kEncodedCut ? (std::pow(10.0, (v - kD) / kC) - kB) / kA : (v - kF) / kE);
}

rgba acescg_to_logc3(rgba c)
{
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
