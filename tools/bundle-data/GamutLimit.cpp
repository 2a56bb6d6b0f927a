/*
 * Pulls a colour's chosen primary channel back towards the larger of the other two, passing
 * excesses up to kKnee and compressing larger ones below kCeiling.
 */
#include "GamutLimit.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kKnee = 0.5f;
constexpr float kCeiling = 0.8f;

float softLimit(float excess)
{
    if (excess <= kKnee)
        return excess;
    // tanh keeps the slope continuous at the knee.
    const float room = kCeiling - kKnee;
    // For example, an excess of 1.0 becomes 0.5 + 0.3·tanh(1.667) ≈ 0.78.
    return kKnee + room * std::tanh((excess - kKnee) / room);
}

} // namespace

Rgb gamutLimit(Primary primary, Rgb colour)
{
    float *channels[3] = {&colour.r, &colour.g, &colour.b};
    const int own = static_cast<int>(primary);
    float &target = *channels[own];
    const float others = std::max(*channels[(own + 1) % 3], *channels[(own + 2) % 3]);
    const float excess = target - others;
    if (excess > 0.0f)
        target = others + softLimit(excess);
    return colour;
}
