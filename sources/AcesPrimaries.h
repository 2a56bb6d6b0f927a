#pragma once

#include "sources/PixelTypes.h"

// ACEScg (AP1 primaries) to ACES 2065-1 (AP0 primaries) and back.
rgba acescg_to_a2065(rgba c);
rgba a2065_to_acescg(rgba c);
