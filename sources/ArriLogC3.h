#pragma once

#include "sources/ColourMatrix.h"
#include "sources/PixelTypes.h"

// The curve's parameters; the batched kernel evaluates the same curve.
namespace logC3 {
inline constexpr double kCut = 0.010591;
inline constexpr double kA = 5.555556;
inline constexpr double kB = 0.052272;
inline constexpr double kC = 0.24719;
inline constexpr double kD = 0.385537;
inline constexpr double kE = 5.367655;
inline constexpr double kF = 0.092809;
// The encoded value at kCut, where the curve turns from linear to log.
inline constexpr double kEncodedCut = 0.149658;
} // namespace logC3

inline constexpr ColourMatrix kAp1ToAwg3 = {{
    {1.0399061f, -0.09518759f, 0.05528151f},
    {-0.04532826f, 0.85928494f, 0.18604273f},
    {-0.01033124f, 0.05464857f, 0.9556813f},
}};

inline constexpr ColourMatrix kAwg3ToAp1 = {{
    {0.96573305f, 0.1119179f, -0.07765088f},
    {0.04929339f, 1.1840594f, -0.23335285f},
    {0.0076205f, -0.06649819f, 1.058878f},
}};

// ARRI LogC3 (exposure index 800) curve, evaluated in double precision.
float logC3Encode(float x);
float logC3Decode(float y);

// ACEScg to LogC3 in ARRI Wide Gamut 3, with the ACES reference gamut
// compression first, and back.
rgba acescg_to_logc3(rgba c);
rgba logc3_to_acescg(rgba c);

// The same from and to ACES 2065-1.
rgba aces2065_to_logc3(rgba c);
rgba logc3_to_aces2065(rgba c);
