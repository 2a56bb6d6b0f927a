#pragma once

#include "shared/PngChunks.h"

#include <cstdint>
#include <string>
#include <vector>

// Whether the image data chunks among chunks (as the chunk walk lists them,
// without empty ones) hold one zlib stream, and nothing after it, that
// inflates to exactly size bytes with its checksum matching. The decoder
// checks neither the checksum nor the size, so a damaged stream would decode
// to a changed picture: this reads it through once, in a small buffer, before
// the decoder runs. False, with the reason in error, when it does not.
bool checkPngImageData(const std::vector<PngChunk> &chunks, std::uint64_t size, std::string &error);
