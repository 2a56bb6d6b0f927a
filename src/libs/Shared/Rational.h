#pragma once

// A ratio of two 64-bit integers, such as a frame rate or a time in seconds.

#include <cstdint>

namespace vexa {

struct Rational {
    std::int64_t num = 0;
    std::int64_t den = 1;

    bool operator==(const Rational &) const = default;
};

} // namespace vexa
