#pragma once

#include <cstdint>
#include <vector>

struct Rgb {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
};

// Rec. 709 luma of a colour.
float rec709Luma(const Rgb &colour);

// The fully saturated colour of a hue in [0, 1): red at 0, green at 1/3,
// blue at 2/3.
Rgb hueColour(float hue);

// colourAt evaluated over an n×n×n lattice of [0, 1]³ as RGB float triples,
// red varying fastest, then green, then blue: the order of .cube data.
template <typename ColourAt>
std::vector<float> bakeLattice(std::uint32_t n, ColourAt colourAt)
{
    std::vector<float> values;
    values.reserve(std::size_t{3} * n * n * n);
    const float step = 1.0f / static_cast<float>(n - 1);
    for (std::uint32_t b = 0; b < n; ++b) {
        for (std::uint32_t g = 0; g < n; ++g) {
            for (std::uint32_t r = 0; r < n; ++r) {
                const Rgb out = colourAt(Rgb{r * step, g * step, b * step});
                values.insert(values.end(), {out.r, out.g, out.b});
            }
        }
    }
    return values;
}
