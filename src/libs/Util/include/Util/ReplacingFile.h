#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vexa {

// A new file that takes the place of a path only once it is whole: it is
// written under a fresh name in the path's folder (same file system, so the
// final rename is atomic) and renamed over the path by commit(). Until then
// the path keeps what it held; a file never committed is removed, so a failed
// write leaves nothing behind.
//
// A link at the path stays: the file it names is the one replaced, or made if
// it is not there yet. A device or a pipe at the path cannot be replaced; it
// is written to directly.
class ReplacingFile {
public:
    // Throws std::system_error when the path names a folder, a file that may
    // not be written, or a pipe nobody reads, or when nothing can be created
    // for it.
    explicit ReplacingFile(const std::filesystem::path &path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    int descriptor() const { return fd_; }

    // Writes all of bytes; throws std::system_error when that fails.
    void write(std::string_view bytes);

    // Flushes the file to the disk, closes it and renames it over the path.
    // Throws std::system_error when any of that fails (a full disk, a file
    // server that refuses the data on close), leaving the path as it was.
    void commit();

private:
    std::filesystem::path path_;
    // Empty when the path is written directly.
    std::filesystem::path temporary_;
    // Those of the file replaced, if there is one.
    std::optional<std::filesystem::perms> permissions_;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace vexa
