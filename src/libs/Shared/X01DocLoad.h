#pragma once

// Both the reader and the lazy LUT load take a look document's XML from a
// path a user picked or a document stored; only a regular file is read, and
// opening never waits (a FIFO would block the reader for good).

#include "Util/Base64.h"
#include "Util/Compression.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <tinyxml2.h>

namespace vexa::internal {

// Room for all a document holds besides its LUTs: text, parameter set and
// album cover.
inline constexpr std::uint64_t kLookDocumentTextAllowance = 16 * 1024 * 1024;

// The largest look document read: its two LUTs (XLK3 and XPLK3), each as
// large as the decoders unpack, compressed and written as base64, and its
// text. A larger file could not load and would only cost memory.
inline constexpr std::uint64_t kMaxLookDocumentSize =
    2 * base64EncodedSizeBound(compressedSizeBound(kMaxDecompressedSize)) + kLookDocumentTextAllowance;

// Nothing when xml holds the document parsed from path; otherwise why not:
// "Failed to open file" when nothing opens at path, a note of the limit for
// a file above kMaxLookDocumentSize, XML_ERROR_FILE_READ_ERROR when what
// opened is not a regular file or cannot be read, else the parse error.
std::optional<std::string> loadRegularFile(tinyxml2::XMLDocument &xml, const std::filesystem::path &path);

} // namespace vexa::internal
