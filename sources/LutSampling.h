#pragma once

#include "sources/PixelTypes.h"

#include <cstdint>

// Sampling of the LUT tables of a render block. Inputs are clamped to 0..1
// (NaN to 0), never extrapolated; n must be at least 1.

// One curve (0 red, 1 green, 2 blue) of a 1D table of n RGB entries at v.
float lut1DCurve(const float* table, std::uint32_t n, float v, int channel);

// All three curves of a 1D table at v; alpha is 1.
rgba lut1D(const float* table, std::uint32_t n, float v);

// Tetrahedral sample of a 3D table of edge n at the colour's red, green and
// blue; the result's alpha is the colour's.
rgba lut3D(const float* table, std::uint32_t n, rgba c);
