#pragma once

#include "shared/PngChunks.h"
#include "shared/PngHeader.h"

#include <string>
#include <vector>

// Whether the transparent colour of a grey or RGB image, if it has one, is a
// colour its pixels can have: one sample a channel, each in two bytes, with
// no bit above the image's depth. A pixel never matches a colour with such a
// bit and stays opaque, but the decoder keeps only the sample's low byte and
// would make pixels of that colour transparent. False, with the reason in
// error, when it is not. Other colour types' transparency is not read here.
bool checkPngTransparentColour(const PngHeader &header, const std::vector<PngChunk> &chunks, std::string &error);
