/*
 * Holds the colour formulas behind the sample looks: LogC3 decoding with a gamut matrix, a
 * Reinhard-style roll-off, and the Rec.709 and sRGB transfer curves. It also holds a grade
 * applying crosstalk, gamma, lift, print contrast and saturation in that order. Each public
 * function works per channel through perChannel and clamps its result to 0..1.
 */
#include "LookFormulas.h"

#include <algorithm>
#include <cmath>

namespace {

float clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

// The published LogC3 curve at EI 800.
float logC3ToLinear(float code)
{
    constexpr float cut = 0.010591f, a = 5.555556f, b = 0.052272f, c = 0.247190f, d = 0.385537f, e = 5.367655f,
                    f = 0.092809f;
    // The break point e * cut + f is about 0.1497: codes above it are decoded logarithmically,
    // codes at or below it linearly.
    if (code > e * cut + f)
        return (std::pow(10.0f, (code - d) / c) - b) / a;
    return (code - f) / e;
}

Rgb multiply(const std::array<std::array<float, 3>, 3> &m, const Rgb &v)
{
    return Rgb{m[0][0] * v.r + m[0][1] * v.g + m[0][2] * v.b, m[1][0] * v.r + m[1][1] * v.g + m[1][2] * v.b,
               m[2][0] * v.r + m[2][1] * v.g + m[2][2] * v.b};
}

template <typename Function>
Rgb perChannel(const Rgb &v, Function function)
{
    return Rgb{function(v.r), function(v.g), function(v.b)};
}

// Extended Reinhard: mid grey lands near 0.15 and 16 maps to white.
float rollOff(float linear)
{
    const float x = std::max(linear, 0.0f);
    // Negative light becomes 0 first, so the denominator is at least 1. For example 16 gives 16 *
    // 1.0625 / 17 = 1.
    return clamp01(x * (1.0f + x / 256.0f) / (1.0f + x));
}

float rec709Curve(float light)
{
    return light < 0.018f ? 4.5f * light : 1.099f * std::pow(light, 0.45f) - 0.099f;
}

float srgbCurve(float light)
{
    return light <= 0.0031308f ? 12.92f * light : 1.055f * std::pow(light, 1.0f / 2.4f) - 0.055f;
}

constexpr std::array<std::array<float, 3>, 3> kAlexaWideGamutToRec709{{
    {1.617523f, -0.537287f, -0.080237f},
    {-0.070573f, 1.334613f, -0.264040f},
    {-0.021102f, -0.226954f, 1.248056f},
}};

constexpr float kPivot = 0.435f;

} // namespace

Rgb logC3ToRec709(const Rgb &logC)
{
    const Rgb linear = multiply(kAlexaWideGamutToRec709, perChannel(logC, logC3ToLinear));
    return perChannel(linear, [](float x) { return clamp01(rec709Curve(rollOff(x))); });
}

// The lattice spans 0..1; doubling lets the roll-off show within it.
Rgb sceneToRec709(const Rgb &linear)
{
    return perChannel(linear, [](float x) { return clamp01(rec709Curve(rollOff(2.0f * x))); });
}

Rgb sceneToSrgb(const Rgb &linear)
{
    return perChannel(linear, [](float x) { return clamp01(srgbCurve(rollOff(2.0f * x))); });
}

float printContrast(float x, float strength)
{
    if (strength <= 0.0f)
        return x;
    const auto logistic = [strength](float t) { return 1.0f / (1.0f + std::exp(-strength * (t - kPivot))); };
    // Subtracting low and dividing by high - low stretches the logistic so that 0 maps to 0 and 1
    // to 1. kPivot is where the curve is steepest.
    const float low = logistic(0.0f);
    const float high = logistic(1.0f);
    return clamp01((logistic(x) - low) / (high - low));
}

Rgb applyGrade(const Grade &grade, const Rgb &in)
{
    // Clamping after the crosstalk matrix keeps pow from meeting a negative base, which would give
    // NaN for a fractional gamma.
    Rgb out = perChannel(multiply(grade.crosstalk, in), clamp01);
    out = Rgb{std::pow(out.r, grade.gamma.r), std::pow(out.g, grade.gamma.g), std::pow(out.b, grade.gamma.b)};
    // Lift raises each channel toward 1 by its own share: with lift 0.1, 0 becomes 0.1, 0.5
    // becomes 0.55 and 1 stays 1.
    out = Rgb{out.r + grade.lift.r * (1.0f - out.r), out.g + grade.lift.g * (1.0f - out.g),
              out.b + grade.lift.b * (1.0f - out.b)};
    out = perChannel(out, [&grade](float x) { return printContrast(x, grade.contrast); });
    const float luma = rec709Luma(out);
    // Saturation scales each channel's distance from the Rec.709 luma, so 0 gives grey and 1
    // leaves the colour as it was.
    return perChannel(out, [&grade, luma](float x) { return clamp01(luma + (x - luma) * grade.saturation); });
}
