#pragma once

// What the tests of ReplacingFile write, read back and report.

#include "ChildRun.h"

#include "Util/ReplacingFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <system_error>

inline void writeText(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string textOf(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How committing file ended: "replaced", or the error's code and text.
inline std::string commitOutcome(vexa::ReplacingFile &file)
{
    try {
        file.commit();
        return "replaced";
    } catch (const std::system_error &error) {
        return std::to_string(error.code().value()) + " " + error.what();
    }
}

// How replacing what path holds ended: "replaced", or the error's code and text.
inline std::string replacingOutcome(const std::filesystem::path &path)
{
    try {
        vexa::ReplacingFile file(path);
        file.write("new");
        return commitOutcome(file);
    } catch (const std::system_error &error) {
        return std::to_string(error.code().value()) + " " + error.what();
    }
}

// The file number of what path names (0 when nothing): a file written in
// place keeps it, a replacement has another.
inline ino_t fileNumberOf(const std::filesystem::path &path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// Writes text into a file of user nobody's at path that anybody may write;
// whether that worked.
inline bool writeAnybodysFile(const std::filesystem::path &path, const std::string &text)
{
    writeText(path, text);
    return ::chown(path.c_str(), kNobody, kNobody) == 0 && ::chmod(path.c_str(), 0666) == 0;
}

// The error of starting to replace path; none when it starts.
inline std::error_code openingError(const std::filesystem::path &path)
{
    try {
        vexa::ReplacingFile file(path);
        return {};
    } catch (const std::system_error &error) {
        return error.code();
    }
}

// The tags of POSIX ACL entries, and the id of an entry that names nobody.
constexpr std::uint32_t kUserOwner = 1, kUser = 2, kGroupOwner = 4, kMask = 0x10, kOthers = 0x20,
                        kUndefined = 0xffffffff;

// A POSIX access ACL as the kernel stores it in an attribute: the version,
// then tag, permissions and id of each entry.
inline std::string accessList(std::initializer_list<std::array<std::uint32_t, 3>> entries)
{
    std::string bytes;
    const auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += char(value >> (8 * i));
    };
    put(2, 4);
    for (const auto &[tag, permissions, id] : entries) {
        put(tag, 2);
        put(permissions, 2);
        put(id, 4);
    }
    return bytes;
}
