#pragma once

// Both the reader and the lazy LUT load take a look document's XML from a
// path a user picked or a document stored; only a regular file is read, and
// opening never waits (a FIFO would block the reader for good).

#include <filesystem>
#include <tinyxml2.h>

namespace vexa::internal {

// XML_ERROR_FILE_NOT_FOUND when nothing opens at path, XML_ERROR_FILE_READ_ERROR
// when what opened is not a regular file or cannot be read, else the parse
// result.
tinyxml2::XMLError loadRegularFile(tinyxml2::XMLDocument &xml, const std::filesystem::path &path);

} // namespace vexa::internal
