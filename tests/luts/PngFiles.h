#pragma once

// PNG payloads for the image tests, encoded by lodepng (the tests may link
// it; the bundle decodes with its own decoder), and decoded pixels as bytes.

#include "shared/PngDecode.h"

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

// A one-pixel PNG whose header claims width × height, its checksum fixed:
// 71 bytes whatever it claims.
inline std::string pngClaimingSize(std::uint32_t width, std::uint32_t height)
{
    std::string bytes = encodePng(patternPixels(1, 1), 1, 1);
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<char>(width >> (24 - 8 * i));
        bytes[20 + i] = static_cast<char>(height >> (24 - 8 * i));
    }
    lodepng_chunk_generate_crc(reinterpret_cast<unsigned char *>(bytes.data()) + 8);
    return bytes;
}

inline std::vector<std::uint8_t> pixelsOf(const DecodedPng &png)
{
    return {png.pixels.get(), png.pixels.get() + png.byteCount()};
}

} // namespace lutstest
