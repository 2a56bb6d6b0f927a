#pragma once

#include "Util/NamedTemporaries.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vexa {

// A new file that takes the place of a path only once it is whole: it is
// written beside the file it replaces (same file system, so the final rename
// is atomic) and renamed over it by commit(). Until then the path keeps what
// it held; a file never committed is removed, so a failed write leaves
// nothing behind.
//
// The file replaced is the one a plain `>` of the path opens, and it is
// opened as `>` opens it (but not emptied): the kernel walks the path and its
// links, so that whatever it refuses `>` (a link another user planted in a
// sticky folder, another user's file there where protected_regular is on, a
// loop, a file that may not be written) is refused here, before any work,
// and what it lets `>` do is done. A link at the path stays and the file it
// leads to is replaced, or made if it is not there yet; a file made so is
// removed again unless committed, if it is still at its name and nothing
// but this writer wrote into it (another writer may have written its own
// content into it in place meanwhile). A path
// through a link of /proc that stands for an open descriptor (/dev/stdout,
// /dev/fd/N, another process's /proc/<pid>/fd/N) is refused: the file behind
// it is not replaced through a name.
// A device or a pipe at the path cannot be replaced; it is written to
// directly.
//
// Where the file system allows (and /proc is there to name it), the new file
// has no name until commit() (an O_TMPFILE), so that even a killed process
// leaves nothing. Elsewhere it is a hidden file next to the path, which
// NamedTemporaries remembers for a program's signal handlers.
//
// The new file gets what a direct write into the earlier one would have
// kept, as the earlier file is at commit() (held open from the start, so a
// change or removal meanwhile fails nothing, but as said below for a file
// written in place): its owner, group, extended
// attributes (POSIX ACLs among them) and mode. Where it could not be given
// exactly the owner, group and mode (another user's file, a group this
// process is not in, a file system that refuses modes), or could not be
// renamed over the file (a file mounted over the path), the file is written
// in place instead (so also where the folder takes no new file from this
// process, as another user's sticky or an immutable folder): the bytes are
// kept in an unnamed file meanwhile (in the folder, else in the temporary
// folder, else one whose name in the temporary folder goes as it is made),
// and the file is only touched by commit(). That first sets room
// for them aside in the file, so that a disk too full fails the commit with
// the file whole, then copies them over its content, stop signals held (see
// NamingWindow). Only a failure during that copy (a file server gone, or a
// full disk where the file system cannot set room aside or writes changed
// blocks anew) leaves the file partly written. The file written is the one opened at the start; no name
// is opened again: where that file was removed or moved aside during the
// work (a file moved aside keeps what it held), the new content is made at
// the path only as a new file, and where something else stands there then
// (a link, another's file), commit() fails. Which way is taken is known
// before the work. An append-only folder, which takes no replacement, is
// refused.
class ReplacingFile {
public:
    // Throws std::system_error when the path names a folder, a file that may
    // not be written, a folder that is not there or is append-only, an open
    // descriptor, or a pipe nobody reads, or when nothing can be created for
    // it.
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
        InPlace,  // an unnamed copy, copied into the earlier file at commit()
    };

    void openFolder();
    // The folder as the kernel names it, for messages.
    std::string folderShown() const;
    void openEarlier(bool isLink);
    [[noreturn]] void throwOpenError(bool isLink) const;
    // Sets made_ where the opening made the earlier file (seen: what the
    // path led to before it, if anything), and remembers it.
    void noteWhetherMade(const struct stat *seen);
    // Finds the earlier file under a name of its own, making folder_ and
    // name_ its place; false when it has none to be found.
    bool locate();
    void refuseAppendOnlyFolder() const;
    void openNewFile(mode_t mode);
    // Closes and removes the new file.
    void dropNewFile() noexcept;
    void openInPlace();
    void takeGonePlace();
    // Sets aside room for size bytes in the earlier file, or throws.
    void reserveRoom(off_t size);
    void commitInPlace();
    void nameUnnamed();
    void renameIntoPlace();
    // Closes fd, which it sets to -1; throws when the close fails.
    void closeDescriptor(int &fd);
    // Closes what is open and removes what was made unless it was committed.
    void release() noexcept;

    // As given, for messages.
    std::filesystem::path path_;
    Way way_ = Way::Direct;
    // The folder (O_PATH) the file is, or is to be, in, and its name there.
    int folder_ = -1;
    std::string name_;
    // The earlier file, open for writing from the start.
    int earlier_ = -1;
    // The earlier file, where this made it: by the opening (through a link
    // to nothing), or at the commit in place of one gone.
    std::optional<MadeFile> made_;
    // folder_ and name_ are where the earlier file was found.
    bool located_ = false;
    // The hidden name of the new file in folder_, once it has one, and that
    // file.
    std::string temporary_;
    MadeFile newFile_;
    // Where NamedTemporaries keeps the hidden name or the made file, if it
    // does.
    int remembered_ = -1;
    int fd_ = -1;
    bool committed_ = false;
};

} // namespace vexa
