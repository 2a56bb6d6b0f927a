#include "WalkedOpen.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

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

// Whether the file open at fd is open at another descriptor of this process
// too. Without openat2 this is how a walk through /proc/self/fd is told:
// that link only opens what a descriptor holds. Without /proc there is no
// such link to walk.
bool openElsewhereInThisProcess(int fd)
{
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        return false;
    DIR *listing = ::opendir("/proc/self/fd");
    if (!listing)
        return false;
    bool found = false;
    while (const dirent *entry = found ? nullptr : ::readdir(listing)) {
        int other = -1;
        const char *end = entry->d_name + std::strlen(entry->d_name);
        if (std::from_chars(entry->d_name, end, other).ptr != end || other == fd || other == ::dirfd(listing))
            continue;
        struct stat status {};
        found = ::fstat(other, &status) == 0 && sameFile(status, opened);
    }
    ::closedir(listing);
    return found;
}

// Whether name in folder is a link, or cannot be looked at: only a link
// leads through /proc/self/fd, and a file the process has open under a name
// of its own (a host still reading the earlier output) is no descriptor's
// name.
bool mayBeALink(int folder, const char *name)
{
    struct stat status {};
    return ::fstatat(folder, name, &status, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(status.st_mode);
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
    if (errno == ELOOP) {
        // A loop, a mount that follows no links (nosymfollow), or a link
        // that stands for a descriptor: only the last opens without the
        // refusal.
        const int plain = ::openat(folder, name, O_PATH | O_CLOEXEC);
        if (plain < 0) {
            errno = ELOOP;
            return -1;
        }
        ::close(plain);
        refuseDescriptor(shown);
    }
    // A kernel before openat2 (5.6), or a container's system call filter
    // that refuses it. Where the EPERM was the file's own (an append-only
    // file opened for writing), the plain open fails with it too.
    if (errno != ENOSYS && errno != EPERM)
        return -1;
    const int opened = ::openat(folder, name, flags, mode);
    if (opened >= 0 && mayBeALink(folder, name) && openElsewhereInThisProcess(opened)) {
        ::close(opened);
        refuseDescriptor(shown);
    }
    return opened;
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
