#pragma once

// PNG payloads for the image tests, encoded by lodepng (the tests may link
// it; the bundle decodes with its own decoder), and decoded pixels as bytes.

#include "shared/PngDecode.h"

#include <lodepng.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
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

// How lodepng is to write a PNG: the colour type and depth as written, as
// given, interlaced or not, with a transparent colour (grey takes the first
// value) or a palette of RGBA colours.
struct PngFormat {
    LodePNGColorType type = LCT_RGBA;
    unsigned depth = 8;
    bool interlaced = false;
    std::optional<std::array<unsigned, 3>> key{};
    std::vector<std::array<unsigned char, 4>> palette{};
};

// The samples, packed rows in the format without filter bytes (a palette's
// indices for a paletted one), as a PNG of width × height pixels. Empty when
// lodepng cannot write them.
inline std::vector<std::uint8_t> encodeAs(const std::vector<unsigned char> &samples, unsigned width, unsigned height,
                                          const PngFormat &format)
{
    lodepng::State state;
    for (LodePNGColorMode *mode : {&state.info_raw, &state.info_png.color}) {
        mode->colortype = format.type;
        mode->bitdepth = format.depth;
        if (format.key) {
            mode->key_defined = 1;
            mode->key_r = (*format.key)[0];
            mode->key_g = (*format.key)[1];
            mode->key_b = (*format.key)[2];
        }
        for (const auto &[r, g, b, a] : format.palette)
            lodepng_palette_add(mode, r, g, b, a);
    }
    state.info_png.interlace_method = format.interlaced ? 1 : 0;
    state.encoder.auto_convert = 0;
    std::vector<unsigned char> png;
    if (lodepng::encode(png, samples, width, height, state) != 0)
        return {};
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

// The 13 bytes of a header chunk.
inline std::vector<std::uint8_t> headerData(std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                                            std::uint8_t colourType, bool interlaced)
{
    std::vector<std::uint8_t> data;
    for (const std::uint32_t value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            data.push_back(static_cast<std::uint8_t>(value >> shift));
    data.insert(data.end(), {depth, colourType, 0, 0, static_cast<std::uint8_t>(interlaced ? 1 : 0)});
    return data;
}

// A PNG of the chunks (type and data), each with its checksum, then the end
// chunk.
inline std::vector<std::uint8_t>
pngOfChunks(std::vector<std::pair<std::string, std::vector<std::uint8_t>>> chunks)
{
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    chunks.emplace_back("IEND", std::vector<std::uint8_t>{});
    for (const auto &[type, data] : chunks) {
        const std::size_t at = png.size();
        for (int shift = 24; shift >= 0; shift -= 8)
            png.push_back(static_cast<std::uint8_t>(data.size() >> shift));
        png.insert(png.end(), type.begin(), type.end());
        png.insert(png.end(), data.begin(), data.end());
        png.resize(png.size() + 4);
        lodepng_chunk_generate_crc(png.data() + at);
    }
    return png;
}

// Where each whole chunk after the signature starts. The walk stops at a
// chunk cut short; it reads nothing past the bytes, whatever they hold.
inline std::vector<std::size_t> wholeChunkStarts(const std::vector<std::uint8_t> &png)
{
    constexpr std::size_t kSignature = 8;
    constexpr std::size_t kFraming = 12; // length, type, checksum
    std::vector<std::size_t> starts;
    for (std::size_t at = kSignature; png.size() >= at + kFraming;) {
        const std::size_t length = lodepng_chunk_length(png.data() + at);
        if (length > png.size() - at - kFraming)
            break;
        starts.push_back(at);
        at += kFraming + length;
    }
    return starts;
}

// Recomputes the checksum of every whole chunk after the signature, so that a
// change inside a chunk reaches what reads the chunk instead of failing its
// checksum.
inline void fixChunkChecksums(std::vector<std::uint8_t> &png)
{
    for (const std::size_t at : wholeChunkStarts(png))
        lodepng_chunk_generate_crc(png.data() + at);
}

// The PNG with an empty chunk of the type right before its first whole image
// data chunk; the PNG as it is when it has none.
inline std::vector<std::uint8_t> withEmptyChunk(std::vector<std::uint8_t> png, const char *type)
{
    for (const std::size_t at : wholeChunkStarts(png)) {
        if (!lodepng_chunk_type_equals(png.data() + at, "IDAT"))
            continue;
        std::vector<std::uint8_t> chunk{0, 0, 0, 0};
        chunk.insert(chunk.end(), type, type + 4);
        chunk.resize(12);
        lodepng_chunk_generate_crc(chunk.data());
        png.insert(png.begin() + static_cast<std::ptrdiff_t>(at), chunk.begin(), chunk.end());
        break;
    }
    return png;
}

inline std::vector<std::uint8_t> pixelsOf(const DecodedPng &png)
{
    return {png.pixels.get(), png.pixels.get() + png.byteCount()};
}

} // namespace lutstest
