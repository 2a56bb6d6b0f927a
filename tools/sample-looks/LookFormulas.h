#pragma once

// The colour formulas behind the sample looks: camera and display transfer
// curves, print contrast curves and a small film-like grade. Every result is
// a display value in [0, 1].

#include "../bundle-data/Colour.h"

#include <array>

// ARRI LogC3 (EI 800) code values to display-referred Rec. 709: the camera
// curve decoded, ALEXA Wide Gamut taken to Rec. 709 primaries, highlights
// rolled off and the Rec. 709 curve applied.
Rgb logC3ToRec709(const Rgb &logC);

// Scene-linear Rec. 709 light to display code values, with a highlight
// roll-off, through the Rec. 709 or the sRGB curve.
Rgb sceneToRec709(const Rgb &linear);
Rgb sceneToSrgb(const Rgb &linear);

// An S-shaped contrast curve through 0 and 1, steepest at the 0.435 pivot;
// strength 0 leaves values as they are.
float printContrast(float x, float strength);

// A stock's character: channel crosstalk, per-channel gamma, lift, contrast
// about the pivot and saturation, applied in that order.
struct Grade {
    std::array<std::array<float, 3>, 3> crosstalk{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
    Rgb gamma{1, 1, 1};
    Rgb lift{0, 0, 0};
    float contrast = 0;
    float saturation = 1;
};

Rgb applyGrade(const Grade &grade, const Rgb &in);
