#pragma once

// PNG payloads for the image tests, encoded by lodepng (the tests may link it;
// the bundle loads it only on demand).

#include <lodepng.h>

#include <cstdint>
#include <string>
#include <vector>

namespace lutstest {

// An RGBA image whose bytes tell where they are: red from x, green from y,
// blue from both, alpha opaque.
inline std::vector<std::uint8_t> patternPixels(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            pixels.push_back(static_cast<std::uint8_t>(x * 255 / (width > 1 ? width - 1 : 1)));
            pixels.push_back(static_cast<std::uint8_t>(y * 255 / (height > 1 ? height - 1 : 1)));
            pixels.push_back(static_cast<std::uint8_t>((x + y) * 255 / (width + height > 2 ? width + height - 2 : 1)));
            pixels.push_back(255);
        }
    }
    return pixels;
}

inline std::string encodePng(const std::vector<std::uint8_t> &pixels, std::uint32_t width, std::uint32_t height)
{
    std::vector<unsigned char> png;
    lodepng::encode(png, pixels, width, height);
    return {png.begin(), png.end()};
}

} // namespace lutstest
