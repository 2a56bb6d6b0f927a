#pragma once

// Exact and tolerant equality of dictionary values. Dictionaries compare
// regardless of item order; arrays element by element.

#include "Util/Dictionary.h"

namespace vexa {

// Kinds must match: the integer 1 is not equal to the number 1.0.
bool operator==(const DValue &a, const DValue &b);
bool operator==(const Dictionary &a, const Dictionary &b);
bool operator==(const DArray &a, const DArray &b);

// Numbers and integers compare across kinds within the tolerance; two
// integers within the tolerance cut toward zero. Any NaN compares unequal.
bool EpsilonEqual(const DValue &a, const DValue &b, double tolerance);
bool EpsilonEqual(const Dictionary &a, const Dictionary &b, double tolerance);
bool EpsilonEqual(const DArray &a, const DArray &b, double tolerance);

} // namespace vexa
