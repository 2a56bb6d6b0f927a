#pragma once

#include "Shared/CDLValue.h"

#include <vector>

namespace vexa {

// An RGBA lattice of size^3 entries of the grade, red varying fastest.
// Throws std::length_error for a negative size or one whose float count does
// not fit in a vector; an exhausted allocation throws std::bad_alloc.
std::vector<float> GenerateLUT(const CDLValue &cdl, int size);

} // namespace vexa
