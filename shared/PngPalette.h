#pragma once

#include "shared/PngChunks.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A paletted PNG's colours. The decoder keeps its palette in memory it writes
// only up to the palette's length and reads it for any index, so an index
// past the palette would take its colour from whatever that memory held. The
// bundle has the decoder give the indices as grey instead and looks them up
// here, where an index past the palette is refused.
struct PngPalette {
    std::uint32_t count = 0;
    std::array<std::array<std::uint8_t, 4>, 256> colours{}; // RGBA
};

// The palette and its transparency from the chunks of a paletted PNG, or
// nothing with the reason in error.
std::optional<PngPalette> readPngPalette(const std::vector<PngChunk> &chunks, std::string &error);

// The colours of count indices that the decoder gave as 8-bit grey, reading
// the image as a grey one of its depth (1 to 8 bits, as the header allows a
// paletted image), written to rgba (four bytes each). False, with the reason
// in error, at an index past the palette.
bool colourIndices(const PngPalette &palette, std::uint32_t depth, const std::uint8_t *grey, std::size_t count,
                   std::uint8_t *rgba, std::string &error);
