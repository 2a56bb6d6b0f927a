#pragma once

#include "Shared/X01Doc.h"

#include <filesystem>
#include <optional>
#include <string>

// A look document read lazily (its LUTs wait in the file), or nothing after
// logging "Unable to open and parse x01: <path>" and "Reason: <why>" at error
// level. A file that vanishes while it is read, or is larger than a document
// can be, counts as unreadable. Memory errors reach the caller.
std::optional<vexa::X01Doc> readLookDocument(const std::filesystem::path &path,
                                             const std::filesystem::path &libraryRoot);

// The two error lines of a look document that did not read.
void logUnreadableLookDocument(const std::filesystem::path &path, const std::string &reason);
