#include "shared/PngPalette.h"

#include "Spdlog/Format.h"

#include <zlib.h>

#include <algorithm>

std::optional<PngPalette> readPngPalette(const std::vector<PngChunk> &chunks, std::string &error)
{
    PngPalette palette;
    bool transparency = false;
    bool imageData = false;
    // Both come before the image data, the transparency after the palette.
    for (const PngChunk &chunk : chunks) {
        const std::span<const std::uint8_t> data = chunk.data();
        if (chunk.type() == "IDAT") {
            imageData = true;
        } else if ((chunk.type() == "PLTE" || chunk.type() == "tRNS") && imageData) {
            error = "PNG palette after its image data";
            return std::nullopt;
        } else if (chunk.type() == "PLTE") {
            if (palette.count != 0 || data.empty() || data.size() % 3 != 0 || data.size() > 3 * 256) {
                error = "malformed PNG palette";
                return std::nullopt;
            }
            palette.count = static_cast<std::uint32_t>(data.size() / 3);
            for (std::uint32_t i = 0; i < palette.count; ++i)
                palette.colours[i] = {data[3 * i], data[3 * i + 1], data[3 * i + 2], 255};
        } else if (chunk.type() == "tRNS") {
            if (transparency || data.size() > palette.count) {
                error = "malformed PNG palette transparency";
                return std::nullopt;
            }
            transparency = true;
            for (std::size_t i = 0; i < data.size(); ++i)
                palette.colours[i][3] = data[i];
        }
    }
    if (palette.count == 0) {
        error = "paletted PNG without a palette before its image data";
        return std::nullopt;
    }
    return palette;
}

std::vector<std::uint8_t> pngWithIndicesAsGrey(const std::vector<std::uint8_t> &bytes,
                                               const std::vector<PngChunk> &chunks)
{
    std::vector<std::uint8_t> grey(bytes.begin(), bytes.begin() + (chunks.front().bytes.data() - bytes.data()));
    for (const PngChunk &chunk : chunks) {
        if (chunk.type() == "PLTE" || chunk.type() == "tRNS")
            continue;
        const std::size_t at = grey.size();
        grey.insert(grey.end(), chunk.bytes.begin(), chunk.bytes.end());
        if (chunk.type() != "IHDR")
            continue;
        // Length, type, then width, height and depth before the colour type.
        constexpr std::size_t kColourType = 8 + 9;
        grey[at + kColourType] = 0;
        const std::uint32_t checksum = crc32(crc32(0, nullptr, 0), grey.data() + at + 4, 4 + 13);
        for (int i = 0; i < 4; ++i)
            grey[at + 8 + 13 + i] = static_cast<std::uint8_t>(checksum >> (24 - 8 * i));
    }
    return grey;
}

bool colourIndices(const PngPalette &palette, std::uint32_t depth, const std::uint8_t *grey, std::size_t count,
                   std::uint8_t *rgba, std::string &error)
{
    // The decoder stretches grey below 8 bits to 0..255.
    const std::uint32_t step = 255 / ((1u << depth) - 1);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t index = grey[i] / step;
        if (index >= palette.count) {
            error = fmt::format("PNG pixel {} has palette index {} past its {} colours", i, index, palette.count);
            return false;
        }
        std::copy(palette.colours[index].begin(), palette.colours[index].end(), rgba + 4 * i);
    }
    return true;
}
