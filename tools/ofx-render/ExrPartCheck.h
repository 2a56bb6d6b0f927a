#pragma once

#include <ImfCompression.h>
#include <ImfForward.h>

#include <cstdint>
#include <string>

// Refuses, from its header alone and before a pixel is read, an OpenEXR part
// ofx-render does not read (deep data) or one that would have OpenEXR take
// memory far beyond the frame it holds: a data window beyond the frame limit
// or beyond what the file's fileSize bytes can decode to, or blocks (tiles,
// or the lines a compression decodes at once) beyond a size any frame may
// have, whose decoding takes several times the frame. Throws
// std::runtime_error with the reason.
void checkPart(const Imf::Header &header, std::uintmax_t fileSize);

// What the part's header claims, for a reader that ran out of memory on it:
// "its 65536 x 1 pixels of 3 channels in tiles of 64 x 32768 pixels".
std::string partClaim(const Imf::Header &header);

// The lines of a scanline part OpenEXR decodes together, and sizes its
// buffers for whatever the window's height: the most for a compression not
// listed.
int linesPerBlock(Imf::Compression compression);
