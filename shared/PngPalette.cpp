#include "shared/PngPalette.h"

#include "Spdlog/Format.h"

#include <algorithm>

std::optional<PngPalette> readPngPalette(const std::vector<PngChunk> &chunks, std::string &error)
{
    PngPalette palette;
    // The chunk walk let each through once, the palette first.
    for (const PngChunk &chunk : chunks) {
        const std::span<const std::uint8_t> data = chunk.data();
        if (chunk.type() == "PLTE") {
            if (data.empty() || data.size() % 3 != 0 || data.size() > 3 * 256) {
                error = "malformed PNG palette";
                return std::nullopt;
            }
            palette.count = static_cast<std::uint32_t>(data.size() / 3);
            for (std::uint32_t i = 0; i < palette.count; ++i)
                palette.colours[i] = {data[3 * i], data[3 * i + 1], data[3 * i + 2], 255};
        } else if (chunk.type() == "tRNS") {
            if (data.size() > palette.count) {
                error = "malformed PNG palette transparency";
                return std::nullopt;
            }
            for (std::size_t i = 0; i < data.size(); ++i)
                palette.colours[i][3] = data[i];
        }
    }
    if (palette.count == 0) {
        error = "paletted PNG without a palette";
        return std::nullopt;
    }
    return palette;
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
