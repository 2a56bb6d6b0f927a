#pragma once

#include "sources/PixelTypes.h"

inline constexpr float kGamutCompressionPower = 1.2f;
// Limits and thresholds of the cyan, magenta and yellow directions, that is
// of the red, green and blue distances.
inline constexpr float kGamutCompressionLimit[3] = {1.147f, 1.264f, 1.312f};
inline constexpr float kGamutCompressionThreshold[3] = {0.815f, 0.803f, 0.880f};

// The ACES reference gamut compression: pulls colours whose distance from the
// achromatic axis passes a threshold back towards it, so that out-of-gamut
// ACEScg values land inside the target gamut. In-gamut colours are unchanged.
rgba ACESRefGamutCompress(rgba c);

// The scale of c_compress's curve for lim, thr and pwr: the same for every
// distance.
float compressionScale(float lim, float thr, float pwr);

// Compresses one distance above thr so that lim maps to 1, with power pwr.
float c_compress(float dist, float lim, float thr, float pwr);
