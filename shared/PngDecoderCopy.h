#pragma once

#include "shared/PngChunks.h"
#include "shared/PngHeader.h"

#include <cstdint>
#include <vector>

// What the decoder reads of a PNG whose chunks and header are checked. It
// reads the PNG's own bytes where it can; it reads a copy of only the chunks
// it needs when the image is paletted (the copy's header declares grey of the
// same depth, so that the samples come out as the palette indices), or when
// an image data chunk is empty (the decoder would copy the first one's bytes
// into a buffer it has not made yet, and a copy leaves all of them out).

// Whether the decoder reads a copy of the PNG rather than its bytes.
bool pngDecoderReadsACopy(const PngHeader &header, const PngChunks &chunks);

// The size of that copy, counted before it is made.
std::uint64_t pngDecoderCopyBytes(const PngHeader &header, const PngChunks &chunks);

// The copy, made in one block of that size: the signature, the header, a
// transparent colour, the image data chunks that hold data and the end
// chunk. Ancillary chunks, the palette and its transparency stay out.
std::vector<std::uint8_t> pngDecoderCopy(const PngHeader &header, const PngChunks &chunks);
