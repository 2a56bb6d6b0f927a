#pragma once

#include <string>

// A new file that takes the place of a path only once it is whole: it is
// written under a fresh name in the path's folder (same file system, so the
// final rename is atomic) and renamed over the path by commit(). Until then
// the path keeps what it held; a file never committed is removed, so a failed
// write leaves nothing behind.
class ReplacingFile {
public:
    // Throws std::system_error when no file can be created in the folder.
    explicit ReplacingFile(const std::string &path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    int descriptor() const { return fd_; }

    // Flushes the file to the disk, closes it and renames it over the path.
    // Throws std::system_error when any of that fails (a full disk, a file
    // server that refuses the data on close), leaving the path as it was.
    void commit();

private:
    std::string path_;
    std::string temporary_;
    int fd_ = -1;
    bool committed_ = false;
};
