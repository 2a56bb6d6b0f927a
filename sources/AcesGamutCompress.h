#pragma once

#include "sources/PixelTypes.h"

// The ACES reference gamut compression: pulls colours whose distance from the
// achromatic axis passes a threshold back towards it, so that out-of-gamut
// ACEScg values land inside the target gamut. In-gamut colours are unchanged.
rgba ACESRefGamutCompress(rgba c);

// Compresses one distance above thr so that lim maps to 1, with power pwr.
float c_compress(float dist, float lim, float thr, float pwr);
