#include "WalkedOpen.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace vexa {
namespace {

[[noreturn]] void refuseDescriptor(const fs::path &shown)
{
    throw std::system_error(EINVAL, std::generic_category(),
                            shown.string() + " names an open descriptor (like /dev/stdout or /dev/fd/N), not a "
                                             "file; the output replaces a file whole, so give it a file name");
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the walk of name from folder ends at a link of /proc: one that
// stands for a descriptor (/proc/<pid>/fd/N, of this process or another,
// where /dev/stdout and /dev/fd/N lead), as the last of the links the kernel
// follows at the end of the path, read here one after the other. A link of
// /proc that leads on to a folder (/proc/<pid>/root or cwd) is walked
// through on the way, never the end of a path to a file.
bool endsAtALinkOfProc(int folder, const char *name)
{
    // The kernel's own bound on the links of one walk.
    constexpr int kMaxLinks = 40;
    int at = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    fs::path next = name;
    bool ofProc = false;
    for (int link = 0; at >= 0 && !ofProc && link < kMaxLinks; ++link) {
        const int parent =
            ::openat(at, next.has_parent_path() ? next.parent_path().c_str() : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
        ::close(std::exchange(at, parent));
        struct stat status {};
        if (at < 0 || !next.has_filename() ||
            ::fstatat(at, next.filename().c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISLNK(status.st_mode))
            break;
        struct statfs system {};
        ofProc = ::fstatfs(at, &system) == 0 && system.f_type == PROC_SUPER_MAGIC;
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(at, next.filename().c_str(), target, sizeof target);
        if (length <= 0)
            break;
        next = std::string(target, std::size_t(length));
    }
    if (at >= 0)
        ::close(at);
    return ofProc;
}

} // namespace

int openWalked(int folder, const char *name, int flags, mode_t mode, const fs::path &shown)
{
    open_how how{};
    how.flags = std::uint64_t(flags);
    how.mode = (flags & O_CREAT) ? mode : 0;
    how.resolve = RESOLVE_NO_MAGICLINKS;
    const long fd = ::syscall(SYS_openat2, folder, name, &how, sizeof how);
    if (fd >= 0)
        return int(fd);
    // A link that stands for a descriptor, or one of /proc that leads on
    // to a folder (/proc/<pid>/root), or a loop or a mount that follows no
    // links (nosymfollow) (ELOOP); a kernel before openat2 (5.6), or a
    // container's system call filter that refuses it. Where the EPERM was
    // the file's own (an append-only file opened for writing), the plain
    // open fails with it too, as a loop does with ELOOP.
    if (errno != ELOOP && errno != ENOSYS && errno != EPERM)
        return -1;
    if (endsAtALinkOfProc(folder, name))
        refuseDescriptor(shown);
    return ::openat(folder, name, flags, mode);
}

bool holds(int folder, const char *name, int fd)
{
    struct stat opened {}, there {};
    return ::fstat(fd, &opened) == 0 && ::fstatat(folder, name, &there, AT_SYMLINK_NOFOLLOW) == 0 &&
           sameFile(there, opened);
}

std::optional<FilePlace> placeOf(int fd, const fs::path &path)
{
    char shown[PATH_MAX];
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t length = ::readlink(link.c_str(), shown, sizeof shown - 1);
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    for (const fs::path &candidate : {length > 0 ? fs::path(std::string(shown, std::size_t(length))) : fs::path(),
                                     resolved ? fs::path(resolved.get()) : fs::path()}) {
        if (!candidate.is_absolute() || !candidate.has_filename())
            continue;
        // A deleted file's name, "x.exr (deleted)", names no file there.
        const int folder = ::open(candidate.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0 && holds(folder, candidate.filename().c_str(), fd))
            return FilePlace{folder, candidate.filename().string()};
        if (folder >= 0)
            ::close(folder);
    }
    return std::nullopt;
}

} // namespace vexa
