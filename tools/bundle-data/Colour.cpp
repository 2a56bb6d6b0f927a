#include "Colour.h"

#include <algorithm>
#include <cmath>

float rec709Luma(const Rgb &colour)
{
    return 0.2126f * colour.r + 0.7152f * colour.g + 0.0722f * colour.b;
}

Rgb hueColour(float hue)
{
    // Each channel is a triangle wave over the hue circle, clipped to 0..1.
    const auto channel = [hue](float centre) {
        float distance = std::fabs(hue - centre);
        distance = std::min(distance, 1.0f - distance);
        return std::clamp(2.0f - 6.0f * distance, 0.0f, 1.0f);
    };
    return Rgb{channel(0.0f), channel(1.0f / 3.0f), channel(2.0f / 3.0f)};
}
