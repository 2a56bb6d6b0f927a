#pragma once

// JSON form of a ratio: {"num": n, "den": d}.

#include "Shared/JsonAdapters.h"
#include "Shared/Rational.h"

#include <nlohmann/json.hpp>

namespace vexa {

// Written as it is.
void to_json(nlohmann::json &j, const Rational &value);
// Read into lowest terms with a positive denominator: zero is 0/1, a zero
// denominator keeps only the sign of the numerator (1/0, -1/0) and 0/0
// stays. A floating number is truncated toward zero; a boolean is refused.
// A ratio whose lowest terms do not fit (such as -2^63 / -1) raises the
// library's out-of-range error (406) after both members have been stored.
void from_json(const nlohmann::json &j, Rational &value);

} // namespace vexa
