#pragma once

#include "shared/PngChunks.h"
#include "shared/PngHeader.h"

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

// Whether the image's palette chunk, if it has one, is one its colour type
// allows: none in grey or grey and alpha, one in a paletted image, and where
// there is one, 1 to 256 colours of three bytes each (the chunk walk places
// it before the image data). An RGB or RGBA image's palette only suggests
// colours and is not decoded, but the decoder refuses a malformed one only
// when it reads the PNG's own bytes, never its copy: checked here, the same
// file gets the same answer on either path. False, with the reason in error,
// when it is not.
bool checkPngPalette(const PngHeader &header, const std::vector<PngChunk> &chunks, std::string &error);

// The palette and its transparency from the chunks of a paletted PNG whose
// palette is checked, or nothing with the reason in error.
std::optional<PngPalette> readPngPalette(const std::vector<PngChunk> &chunks, std::string &error);

// The colours of count indices that the decoder gave as 8-bit grey, reading
// the image as a grey one of its depth (1 to 8 bits, as the header allows a
// paletted image), written to rgba (four bytes each). False, with the reason
// in error, at an index past the palette.
bool colourIndices(const PngPalette &palette, std::uint32_t depth, const std::uint8_t *grey, std::size_t count,
                   std::uint8_t *rgba, std::string &error);
