#pragma once

#include "sources/PixelTypes.h"
#include "sources/RenderParams.h"

#include <cstdint>
#include <vector>

// Small, exactly known inputs for the per-pixel kernel: the block with every
// stage off and LUT lattices sampled from an affine map.

inline RenderParams allOffParams()
{
    RenderParams params{};
    for (int i = 0; i < 3; ++i) {
        params.gammaRGB[i] = 1.0f;
        params.gainRGB[i] = 1.0f;
        params.temperatureRGB[i] = 1.0f;
        params.subtractiveRGB[i] = 1.0f;
    }
    params.pushPull = 1.0f;
    params.globalBlend = 1.0f;
    return params;
}

// out = matrix · (r, g, b) + offset. Tetrahedral sampling of a lattice built
// from such a map gives the map back at every point.
struct AffineMap
{
    float matrix[3][3];
    float offset[3];

    rgba operator()(rgba c) const
    {
        const auto row = [&](int i) {
            return matrix[i][0] * c.r + matrix[i][1] * c.g + matrix[i][2] * c.b + offset[i];
        };
        return {row(0), row(1), row(2), c.a};
    }
};

// Neither symmetric nor separable, so a swapped axis or weight shows.
inline constexpr AffineMap kSkewedMap = {{{0.5f, 0.2f, 0.1f}, {0.05f, 0.7f, 0.15f}, {0.3f, 0.01f, 0.6f}},
                                         {0.1f, -0.05f, 0.02f}};

// A 3D table of edge n: red index fastest, then green, then blue.
template <typename Map> std::vector<float> latticeOf(const Map& map, std::uint32_t n)
{
    std::vector<float> table;
    table.reserve(3 * static_cast<std::size_t>(n) * n * n);
    const float step = n > 1 ? 1.0f / static_cast<float>(n - 1) : 0.0f;
    for (std::uint32_t b = 0; b < n; ++b)
        for (std::uint32_t g = 0; g < n; ++g)
            for (std::uint32_t r = 0; r < n; ++r) {
                const rgba out = map(rgba{r * step, g * step, b * step, 1.0f});
                table.insert(table.end(), {out.r, out.g, out.b});
            }
    return table;
}

// A frame-sized RGBA 8-bit image of one colour.
inline std::vector<std::uint8_t> solidImage(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                            std::uint8_t a)
{
    std::vector<std::uint8_t> image;
    image.reserve(4 * static_cast<std::size_t>(width) * height);
    for (int i = 0; i < width * height; ++i)
        image.insert(image.end(), {r, g, b, a});
    return image;
}
