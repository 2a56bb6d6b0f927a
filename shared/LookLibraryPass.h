#pragma once

#include <string>

// Records every look document below the library folder root (a path without
// a trailing separator) in g_lutMatches under the table its folder and first
// category select, or in g_notFoundX01s when no table fits. Reads each
// document's metadata only, never its LUTs. Unreadable folders and documents
// are logged and left out. Runs inside the catalogue match, after the
// expected names have their empty records. False when the library folder
// itself could not be read.
bool matchLibraryLooks(const std::string &root);
