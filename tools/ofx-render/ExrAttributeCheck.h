#pragma once

#include <ImfForward.h>

#include <cstdint>

// OpenEXR keeps each attribute in a map of every header, which it copies for
// each part it opens: about 1.6 KB for an attribute of ten bytes, so a file
// of a million took 1.6 GB and ten seconds from 10 MB. Headers that tools
// write hold tens to hundreds.
inline constexpr int kMaxHeaderAttributes = 10000;
// And each channel under a name of 256 bytes, about 1.2 KB for a channel of
// 18 bytes (2.5 GB from a file of 44 MB), and it walks every channel for
// every line of a part it opens. Renders write hundreds to a few thousand.
inline constexpr int kMaxChannels = 16384;

// Refuses an OpenEXR file whose header OpenEXR's two readers would read
// differently, before either makes anything of it. An attribute is its name,
// its type, the size of its value and the value. OpenEXR's core library
// steps to the next attribute by that size; its reader of whole files steps
// by what the type's reader takes, and makes what the value claims before it
// finds that the file ends: where the two differ (a channel list without its
// last null, a deepImageState whose size covers the attributes after it),
// the reader of whole files goes on to read other bytes as attributes, and
// made 2 GiB from files of a few hundred bytes. So every attribute's value is
// read here by OpenEXR's own reader for its type, from no more than the size
// it claims, and the file is refused where a size goes beyond the file's
// fileSize bytes or a reader does not take exactly that size. So is a file
// of more than kMaxHeaderAttributes attributes, or kMaxChannels channels in
// its channel lists, in all its headers. A file that is not an OpenEXR file
// is left to the reader of whole files, which says so.
// Reads the file from the start of the stream and leaves it anywhere;
// throws std::runtime_error with the reason.
void checkAttributeSizes(Imf::IStream &file, std::uintmax_t fileSize);
