#pragma once

#include "shared/PngChunks.h"
#include "shared/PngHeader.h"

#include <string>
#include <vector>

// Whether the image's transparency chunk, if it has one, is one it may have.
// An image with an alpha channel has none. A grey or RGB image's transparent
// colour is a colour its pixels can have: one sample a channel, each in two
// bytes, with no bit above the image's depth. A pixel never matches a colour
// with such a bit and stays opaque, but the decoder keeps only the sample's
// low byte and would make pixels of that colour transparent. False, with the
// reason in error, when it is not. A paletted image's transparency is read
// with its palette.
bool checkPngTransparentColour(const PngHeader &header, const std::vector<PngChunk> &chunks, std::string &error);
