#pragma once

#include "Shared/X01Doc.h"

#include <filesystem>
#include <optional>

// A look document read lazily (its LUTs wait in the file), or nothing after
// logging "Unable to open and parse x01: <path>" and "Reason: <why>" at error
// level. A file that vanishes while it is read counts as unreadable.
std::optional<vexa::X01Doc> readLookDocument(const std::filesystem::path &path,
                                             const std::filesystem::path &libraryRoot);
