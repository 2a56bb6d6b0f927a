/*
 * Checks and reads a PNG's palette, then maps the grey samples the decoder produces back to
 * palette colours. checkPngPalette runs first, so readPngPalette can size the palette from the
 * chunk without checking it again. colourIndices turns each grey byte into an index and copies
 * that entry's RGBA, refusing any index at or past count.
 */
#include "shared/PngPalette.h"

#include "Spdlog/Format.h"

#include <algorithm>

bool checkPngPalette(const PngHeader &header, const std::vector<PngChunk> &chunks, std::string &error)
{
    // The chunk walk let at most one through.
    const auto palette =
        std::find_if(chunks.begin(), chunks.end(), [](const PngChunk &chunk) { return chunk.type() == "PLTE"; });
    if (palette == chunks.end()) {
        if (header.paletted()) {
            error = "paletted PNG without a palette";
            return false;
        }
        return true;
    }
    // Colour types without the colour bit (2) are grey, which has no colours
    // to suggest.
    if ((header.colourType & 2) == 0) {
        error = fmt::format("{} PNG with a palette", header.colourType == 0 ? "grey" : "grey and alpha");
        return false;
    }
    const std::size_t size = palette->data().size();
    // At most 768 bytes, so count stays at or below 256 and every entry it covers lies inside the
    // 256-entry array.
    if (size == 0 || size % 3 != 0 || size > 3 * 256) {
        error = fmt::format("PNG palette of {} bytes, not 1 to 256 colours of 3 bytes each", size);
        return false;
    }
    return true;
}

std::optional<PngPalette> readPngPalette(const std::vector<PngChunk> &chunks, std::string &error)
{
    PngPalette palette;
    // The chunk walk let each through once, the palette first.
    for (const PngChunk &chunk : chunks) {
        const std::span<const std::uint8_t> data = chunk.data();
        if (chunk.type() == "PLTE") {
            // Entries past count keep their zero-initialised RGBA. colourIndices never reads them,
            // because it refuses those indices.
            palette.count = static_cast<std::uint32_t>(data.size() / 3);
            for (std::uint32_t i = 0; i < palette.count; ++i)
                palette.colours[i] = {data[3 * i], data[3 * i + 1], data[3 * i + 2], 255};
        } else if (chunk.type() == "tRNS") {
            // More alpha values than colours is refused. Fewer leave the remaining colours at 255,
            // which is opaque.
            if (data.size() > palette.count) {
                error = "malformed PNG palette transparency";
                return std::nullopt;
            }
            for (std::size_t i = 0; i < data.size(); ++i)
                palette.colours[i][3] = data[i];
        }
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
