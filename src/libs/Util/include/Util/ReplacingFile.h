#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string_view>

namespace vexa {

// A new file that takes the place of a path only once it is whole: it is
// written beside the path (same file system, so the final rename is atomic)
// and renamed over the path by commit(). Until then the path keeps what it
// held; a file never committed is removed, so a failed write leaves nothing
// behind.
//
// Where the file system allows (and /proc is there to name it), the new file
// has no name until commit() (an O_TMPFILE), so that even a killed process
// leaves nothing. Elsewhere it is a hidden file next to the path, which
// NamedTemporaries remembers for a program's signal handlers.
//
// The new file gets what a direct write into the old one would have kept:
// its group and owner where this process may set them, its extended
// attributes (POSIX ACLs among them) and its mode.
//
// Another user's file in a sticky folder (such as /tmp), which this process
// may write but not rename over, is written in place instead: the bytes are
// kept in an unnamed file meanwhile (in the folder, else in the temporary
// folder), and the file is only touched by commit(), which empties it and
// copies them in. A failure during that copy (a full disk, a file server
// gone) leaves the file partly written; any failure before it leaves the
// file as it was.
//
// A link at the path stays: the file it names is the one replaced, or made if
// it is not there yet. A device or a pipe at the path cannot be replaced; it
// is written to directly.
class ReplacingFile {
public:
    // The path's folder is found as an open finds it ("missing/../x" names
    // nothing). Throws std::system_error when the path names a folder, a
    // file that may not be written, a folder that is not there, or a pipe
    // nobody reads, or when nothing can be created
    // for it.
    explicit ReplacingFile(const std::filesystem::path &path);
    ~ReplacingFile();
    ReplacingFile(const ReplacingFile &) = delete;
    ReplacingFile &operator=(const ReplacingFile &) = delete;

    // Where the new bytes go: a file one may seek in, but for a device or a
    // pipe at the path.
    int descriptor() const { return fd_; }

    // Writes all of bytes; throws std::system_error when that fails.
    void write(std::string_view bytes);

    // Flushes the file to the disk, closes it and renames it over the path
    // (or copies it into the file written in place). Throws
    // std::system_error when any of that fails (a full disk, a file server
    // that refuses the data on close), leaving the path as it was but for a
    // failed copy in place.
    void commit();

private:
    enum class Way {
        Direct,   // into the device or pipe at the path
        Unnamed,  // an O_TMPFILE, named at commit() and renamed over the path
        Named,    // a hidden file, renamed over the path
        InPlace,  // an unnamed copy, copied into the file at commit()
    };

    void openDirect();
    void openNewFile();
    void openInPlace();
    void nameUnnamed();
    void commitInPlace();
    // Closes fd, which it sets to -1; throws when the close fails.
    void closeDescriptor(int &fd);
    // Closes what is open and removes the new file unless it was committed.
    void release() noexcept;

    std::filesystem::path path_;
    Way way_ = Way::Direct;
    // The hidden name of the new file, once it has one.
    std::filesystem::path temporary_;
    // Where NamedTemporaries keeps the hidden name, if it does.
    int remembered_ = -1;
    // Of the file replaced, if there is one.
    std::optional<struct stat> replaced_;
    int fd_ = -1;
    // The file written in place.
    int inPlaceFd_ = -1;
    bool committed_ = false;
};

} // namespace vexa
