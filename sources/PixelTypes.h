#pragma once

#include <cstdint>

// Value types shared by the CPU kernel and its colour functions. They stay
// plain aggregates so that the same per-pixel code can be built for a GPU.

struct rgba
{
    float r;
    float g;
    float b;
    float a;
};

struct Rational
{
    std::int32_t num;
    std::int32_t den;
};

// Rec. 709 luma weights for red, green and blue.
inline constexpr float kTnLumaRec709[3] = {0.2126f, 0.7152f, 0.0722f};
