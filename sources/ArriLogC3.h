#pragma once

#include "sources/PixelTypes.h"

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
