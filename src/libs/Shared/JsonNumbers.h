#pragma once

// Integers read from JSON numbers without wrapping: the JSON library narrows
// with a plain cast, which wraps an integer that does not fit and is
// undefined for a floating number that does not.

#include <nlohmann/json.hpp>

#include <climits>
#include <cmath>
#include <concepts>
#include <limits>
#include <string>
#include <utility>

namespace vexa {

// A floating number is truncated toward zero, as the library's conversion
// does; a boolean reads as 0 or 1 wherever the library's conversion to T
// takes one. A number that does not fit T raises the library's out-of-range
// error (406), any other kind the library's own type error.
template <std::integral T>
    requires(!std::same_as<T, bool>)
T narrowJsonNumber(const nlohmann::json &j)
{
    using nlohmann::json;
    switch (j.type()) {
    case json::value_t::number_integer:
        if (const auto number = j.get<json::number_integer_t>(); std::in_range<T>(number))
            return T(number);
        break;
    case json::value_t::number_unsigned:
        if (const auto number = j.get<json::number_unsigned_t>(); std::in_range<T>(number))
            return T(number);
        break;
    case json::value_t::number_float: {
        // Both bounds are zero or powers of two, so exact as doubles; NaN
        // fails both comparisons.
        constexpr double lowest = double(std::numeric_limits<T>::min());
        constexpr double beyondHighest = 2.0 * double(std::numeric_limits<T>::max() / 2 + 1);
        if (const double whole = std::trunc(j.get<json::number_float_t>());
            whole >= lowest && whole < beyondHighest)
            return T(whole);
        break;
    }
    default:
        return j.get<T>();
    }
    throw json::out_of_range::create(
        406, "number overflow: " + j.dump() + " does not fit a " + std::to_string(sizeof(T) * CHAR_BIT) +
                 "-bit " + (std::numeric_limits<T>::is_signed ? "signed" : "unsigned") + " integer",
        &j);
}

} // namespace vexa
