/*
 * Path helpers that report failure as an empty optional or as false instead of throwing.
 */
#include "Util/PathHelpers.h"

namespace vexa {
namespace {

using PartTest = bool (std::filesystem::path::*)() const;
using PartGetter = std::filesystem::path (std::filesystem::path::*)() const;

// Reads one part of a path through a pair of member pointers: has tells whether the part exists,
// and get returns it. A missing part or any exception gives nullopt.
std::optional<std::filesystem::path> partOf(const std::filesystem::path &path, PartTest has, PartGetter get)
{
    try {
        if (!(path.*has)())
            return std::nullopt;
        return (path.*get)();
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace

std::string to_string(const std::filesystem::path &path)
{
    // Returns the native form, which on POSIX is already a std::string.
    return path.native();
}

std::optional<std::filesystem::path> parent_path_noexcept(const std::filesystem::path &path)
{
    return partOf(path, &std::filesystem::path::has_parent_path, &std::filesystem::path::parent_path);
}

std::optional<std::filesystem::path> filename_noexcept(const std::filesystem::path &path)
{
    return partOf(path, &std::filesystem::path::has_filename, &std::filesystem::path::filename);
}

bool exists_noexcept(const std::filesystem::path &path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    // Any error while reading the status, or an unknown status, counts as not existing.
    return !error && std::filesystem::status_known(status) &&
           status.type() != std::filesystem::file_type::not_found;
}

} // namespace vexa
