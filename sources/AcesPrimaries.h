/*
 * Holds the two fixed 3×3 matrices between AP1 and AP0 primaries and declares the two conversions
 * that apply them to a colour.
 */
#pragma once

#include "sources/ColourMatrix.h"
#include "sources/PixelTypes.h"

// Used by acescg_to_a2065 and by the batched kernel's output mode 2.
inline constexpr ColourMatrix kAp1ToAp0 = {{
    {0.6954522f, 0.1406787f, 0.16386907f},
    {0.044794563f, 0.8596711f, 0.09553432f},
    {-0.0055258824f, 0.00402521f, 1.0015007f},
}};

inline constexpr ColourMatrix kAp0ToAp1 = {{
    {1.4514393f, -0.23651075f, -0.21492857f},
    {-0.07655378f, 1.1762297f, -0.09967592f},
    {0.008316148f, -0.0060324497f, 0.9977163f},
}};

// ACEScg (AP1 primaries) to ACES 2065-1 (AP0 primaries) and back.
rgba acescg_to_a2065(rgba c);
rgba a2065_to_acescg(rgba c);
