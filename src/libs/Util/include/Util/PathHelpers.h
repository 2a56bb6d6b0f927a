#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace vexa {

// The path's native text, for messages and for names written into documents.
std::string to_string(const std::filesystem::path &path);

// Empty when the path has no parent part or computing it throws.
std::optional<std::filesystem::path> parent_path_noexcept(const std::filesystem::path &path);

// Empty when the path has no file-name part (for instance "/a/b/") or
// computing it throws.
std::optional<std::filesystem::path> filename_noexcept(const std::filesystem::path &path);

// Whether the status query (which follows links) knows the path; any error,
// such as a folder on the way that may not be searched, answers false.
bool exists_noexcept(const std::filesystem::path &path);

} // namespace vexa
