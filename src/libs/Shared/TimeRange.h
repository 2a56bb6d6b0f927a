#pragma once

// A span of media time between two ratios.

#include "Shared/Rational.h"

namespace vexa {

struct TimeRange {
    Rational begin;
    Rational end;

    bool operator==(const TimeRange &) const = default;
};

} // namespace vexa
