#pragma once

#include "Colour.h"

enum class Primary { Red, Green, Blue };

// Softly limits how far a colour's channel of the given primary rises above
// the larger of the other two: up to a knee the colour is unchanged, beyond
// it the excess approaches a ceiling smoothly, so saturated colours towards
// that primary are pulled in while neutrals and soft colours pass untouched.
Rgb gamutLimit(Primary primary, Rgb colour);
