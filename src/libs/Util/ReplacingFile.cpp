#include "Util/ReplacingFile.h"

#include "ReplacedAttributes.h"
#include "Util/NamedTemporaries.h"
#include "WalkedOpen.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace vexa {
namespace {

[[noreturn]] void throwError(int error, const std::string &what)
{
    throw std::system_error(error, std::generic_category(), what);
}

[[noreturn]] void throwErrno(const std::string &what)
{
    throwError(errno, what);
}

void writeAll(int fd, std::string_view bytes, const fs::path &shown)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throwErrno("cannot write " + shown.string());
        if (written == 0)
            throwError(EIO, "cannot write " + shown.string());
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// A file with no name in the folder that `folder` names from `at`, gone with
// its last descriptor.
int openUnnamed(int at, const char *folder, mode_t mode)
{
    return ::openat(at, folder, O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
}

// The file system (or the kernel) has no unnamed files.
bool unnamedRefused(int error)
{
    return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

std::string procPathOf(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// An unnamed file gets its name through /proc, which a chroot or a container
// may lack or hide.
bool nameableThroughProc(int fd)
{
    struct stat viaProc {}, direct {};
    return ::stat(procPathOf(fd).c_str(), &viaProc) == 0 && ::fstat(fd, &direct) == 0 &&
           viaProc.st_dev == direct.st_dev && viaProc.st_ino == direct.st_ino;
}

// Whether what `name` names from `at` (with statx's flags) may only grow
// (chattr +a): an append-only folder lets no name be renamed over or removed.
bool appendOnly(int at, const char *name, int flags)
{
    struct statx status {};
    return ::statx(at, name, flags, STATX_BASIC_STATS, &status) == 0 &&
           (status.stx_attributes_mask & status.stx_attributes & STATX_ATTR_APPEND) != 0;
}

// A file mounted over its name (one file of a container's volume) cannot be
// renamed over: its mount is not its folder's.
bool mountedOver(int file, int folder)
{
    struct statx fileStatus {}, folderStatus {};
    if (::statx(file, "", AT_EMPTY_PATH, STATX_MNT_ID, &fileStatus) != 0 ||
        ::statx(folder, "", AT_EMPTY_PATH, STATX_MNT_ID, &folderStatus) != 0)
        return false;
    if (fileStatus.stx_mask & folderStatus.stx_mask & STATX_MNT_ID)
        return fileStatus.stx_mnt_id != folderStatus.stx_mnt_id;
    return fileStatus.stx_dev_major != folderStatus.stx_dev_major ||
           fileStatus.stx_dev_minor != folderStatus.stx_dev_minor;
}

// Calls give(fresh) with fresh hidden names beside the file `name` until it
// did not find the name taken (EEXIST) and returns that name; throws
// `failure` with what else it failed with. The hidden names have a random
// part: nobody else's file is taken over, and a folder watcher that picks up
// "*.exr" does not see them. Only the start of a long name is kept, so that with the dots and the
// random part it is no longer than a name can be (NAME_MAX, 255 bytes).
template <typename Give>
std::string giveFreshHiddenName(const std::string &name, Give give, const std::string &failure)
{
    constexpr std::size_t kKeptNameBytes = 200;
    constexpr int kAttempts = 100;
    std::string hidden = ".";
    hidden += name.substr(0, kKeptNameBytes);
    hidden += '.';
    std::random_device random;
    for (int attempt = 1;; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%08x%08x", unsigned(random()), unsigned(random()));
        const std::string fresh = hidden + suffix;
        if (give(fresh))
            return fresh;
        if (errno != EEXIST || attempt == kAttempts)
            throwErrno(failure);
    }
}

} // namespace

ReplacingFile::ReplacingFile(const fs::path &path) : path_(path)
{
    if (path.empty())
        throwError(ENOENT, "no file name given");
    // A trailing slash names a folder, there or not.
    if (!path.has_filename())
        throwError(EISDIR, path.string() + " names a folder");
    try {
        openFolder();
        struct stat status {};
        if (::fstatat(folder_, name_.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0) {
            if (S_ISDIR(status.st_mode))
                throwError(EISDIR, path_.string() + " names a folder");
            openEarlier(S_ISLNK(status.st_mode));
        } else if (errno == ENOENT) {
            refuseAppendOnlyFolder();
            openNewFile(0666);
        } else {
            throwErrno("cannot resolve " + path_.string());
        }
    } catch (...) {
        release();
        throw;
    }
}

ReplacingFile::~ReplacingFile()
{
    release();
}

void ReplacingFile::openFolder()
{
    // Not required to be a folder: through a file, the name then is what
    // cannot be resolved.
    folder_ = ::open(path_.has_parent_path() ? path_.parent_path().c_str() : ".", O_PATH | O_CLOEXEC);
    if (folder_ < 0)
        throwErrno("cannot resolve the folder of " + path_.string());
    name_ = path_.filename().string();
}

std::string ReplacingFile::folderShown() const
{
    char shown[PATH_MAX];
    const ssize_t length = ::readlink(procPathOf(folder_).c_str(), shown, sizeof shown);
    if (length > 0 && shown[0] == '/')
        return std::string(shown, std::size_t(length));
    return fs::absolute(path_).parent_path().string();
}

void ReplacingFile::openEarlier(bool isLink)
{
    // Without O_NONBLOCK, a pipe nobody reads would block the open forever;
    // with it, that open fails (ENXIO). The writes then block as usual.
    constexpr int kFlags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
    earlier_ = openWalked(folder_, name_.c_str(), kFlags, 0, path_);
    // A file whose lease its holder (a file server) is giving up: waited
    // for, as by a plain open.
    if (earlier_ < 0 && errno == EWOULDBLOCK)
        earlier_ = openWalked(folder_, name_.c_str(), kFlags & ~O_NONBLOCK, 0, path_);
    if (earlier_ < 0 && errno == ENOENT && isLink)
        makeThroughLink();
    if (earlier_ < 0)
        throwOpenError();
    const int flags = ::fcntl(earlier_, F_GETFL);
    struct stat status {};
    if (flags < 0 || ::fcntl(earlier_, F_SETFL, flags & ~O_NONBLOCK) != 0 || ::fstat(earlier_, &status) != 0)
        throwErrno("cannot open " + path_.string());
    if (!S_ISREG(status.st_mode)) {
        way_ = Way::Direct;
        fd_ = std::exchange(earlier_, -1);
        return;
    }
    // Renamed over only where it is found under a name, and only where it
    // then has all it had; a file made through a link is already what a
    // direct write makes.
    if (made_ || !locate() || mountedOver(earlier_, folder_)) {
        openInPlace();
        return;
    }
    refuseAppendOnlyFolder();
    // A folder that takes no new file from this process (another user's
    // sticky one) still lets it write the earlier file.
    try {
        openNewFile(0600);
    } catch (const std::system_error &error) {
        if (error.code() != std::errc::permission_denied)
            throw;
    }
    if (fd_ < 0 || !takesOwnersAndMode(fd_, status)) {
        dropNewFile();
        openInPlace();
    }
}

void ReplacingFile::throwOpenError() const
{
    const int error = errno;
    const std::string shown = path_.string();
    if (error == EISDIR)
        throwError(error, shown + " names a folder");
    if (error == ENXIO)
        throwError(error, "cannot open " + shown);
    if (error == ENOENT || error == ENOTDIR || error == ELOOP)
        throwError(error, "cannot resolve " + shown);
    // The kernel refuses to open an append-only file for anything but
    // appending.
    if (error == EPERM && appendOnly(folder_, name_.c_str(), 0))
        throwError(error, shown + " is append-only");
    throwError(error, "cannot write " + shown);
}

void ReplacingFile::makeThroughLink()
{
    // Held signals, so that a stop signal never finds the file made but not
    // remembered.
    const NamingWindow window;
    earlier_ = openWalked(folder_, name_.c_str(), O_WRONLY | O_NOCTTY | O_CREAT | O_CLOEXEC, 0666, path_);
    if (earlier_ < 0 && errno == ENOENT)
        throwErrno("cannot resolve the folder of " + path_.string());
    made_ = earlier_ >= 0;
    if (made_ && locate())
        remembered_ = rememberNamedTemporary(folder_, name_.c_str());
}

bool ReplacingFile::locate()
{
    if (holds(folder_, name_.c_str(), earlier_))
        return located_ = true;
    std::optional<FilePlace> place = placeOf(earlier_, path_);
    if (!place)
        return false;
    ::close(std::exchange(folder_, place->folder));
    name_ = std::move(place->name);
    return located_ = true;
}

void ReplacingFile::refuseAppendOnlyFolder() const
{
    if (appendOnly(folder_, "", AT_EMPTY_PATH))
        throwError(EPERM, "its folder " + folderShown() + " is append-only");
}

void ReplacingFile::openNewFile(mode_t mode)
{
    fd_ = openUnnamed(folder_, ".", mode);
    if (fd_ >= 0 && nameableThroughProc(fd_)) {
        way_ = Way::Unnamed;
        return;
    }
    if (fd_ < 0 && !unnamedRefused(errno))
        throwErrno("cannot create a file in " + folderShown());
    if (fd_ >= 0)
        ::close(fd_);
    way_ = Way::Named;
    fd_ = -1;
    temporary_ = giveFreshHiddenName(
        name_,
        [&](const std::string &name) {
            const NamingWindow window;
            fd_ = ::openat(folder_, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ >= 0)
                remembered_ = rememberNamedTemporary(folder_, name.c_str());
            return fd_ >= 0;
        },
        "cannot create a file in " + folderShown());
}

void ReplacingFile::dropNewFile() noexcept
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!temporary_.empty())
        ::unlinkat(folder_, std::exchange(temporary_, {}).c_str(), 0);
    forgetNamedTemporary(std::exchange(remembered_, -1));
}

void ReplacingFile::openInPlace()
{
    way_ = Way::InPlace;
    // Never named: only its bytes are used.
    fd_ = openUnnamed(folder_, ".", 0600);
    if (fd_ < 0) {
        std::error_code unknown;
        fd_ = openUnnamed(AT_FDCWD, fs::temp_directory_path(unknown).c_str(), 0600);
    }
    if (fd_ < 0)
        throwErrno("cannot find room for the new content of " + path_.string());
}

void ReplacingFile::release() noexcept
{
    if (!committed_) {
        if (!temporary_.empty())
            ::unlinkat(folder_, temporary_.c_str(), 0);
        // The file made through a link, unless another took its name since.
        if (made_ && holds(folder_, name_.c_str(), earlier_))
            ::unlinkat(folder_, name_.c_str(), 0);
    }
    // Only once it is gone, so that a signal meanwhile still removes it.
    forgetNamedTemporary(std::exchange(remembered_, -1));
    for (int *fd : {&fd_, &earlier_, &folder_})
        if (*fd >= 0)
            ::close(std::exchange(*fd, -1));
}

void ReplacingFile::write(std::string_view bytes)
{
    writeAll(fd_, bytes, path_);
}

void ReplacingFile::closeDescriptor(int &fd)
{
    if (::close(std::exchange(fd, -1)) != 0)
        throwErrno("cannot close " + path_.string());
}

void ReplacingFile::takeGonePlace()
{
    // Held signals, as for a file made through a link.
    const NamingWindow window;
    const int made = ::openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    // Another file took the name meanwhile: it is written as it is.
    const int again = made >= 0 || errno != EEXIST
                          ? made
                          : openWalked(folder_, name_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC, 0, path_);
    if (again < 0)
        throwErrno("cannot write " + path_.string());
    const int gone = std::exchange(earlier_, again);
    made_ = made >= 0;
    forgetNamedTemporary(std::exchange(remembered_, -1));
    if (made_)
        remembered_ = rememberNamedTemporary(folder_, name_.c_str());
    try {
        if (made_)
            giveReplacedAttributes(earlier_, gone, path_);
    } catch (...) {
        ::close(gone);
        throw;
    }
    ::close(gone);
}

void ReplacingFile::commitInPlace()
{
    // The earlier file went during the work, removed or moved aside (to keep
    // it): the frame takes its name, as a direct write would now, and a file
    // moved aside keeps what it held.
    struct stat status {};
    if (::fstat(earlier_, &status) == 0 &&
        (status.st_nlink == 0 || (located_ && !holds(folder_, name_.c_str(), earlier_))))
        takeGonePlace();
    if (::ftruncate(earlier_, 0) != 0)
        throwErrno("cannot empty " + path_.string());
    constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
    std::vector<char> chunk(kChunkBytes);
    for (off_t at = 0;;) {
        const ssize_t got = ::pread(fd_, chunk.data(), chunk.size(), at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throwErrno("cannot read back the new content of " + path_.string());
        if (got == 0)
            break;
        writeAll(earlier_, std::string_view(chunk.data(), std::size_t(got)), path_);
        at += got;
    }
    if (::fsync(earlier_) != 0)
        throwErrno("cannot flush " + path_.string());
    // A failed close gives the descriptor up too, by which release() would
    // know a file made here: such a file is removed now instead.
    const bool madeThere = made_ && holds(folder_, name_.c_str(), earlier_);
    try {
        closeDescriptor(earlier_);
    } catch (...) {
        if (madeThere)
            ::unlinkat(folder_, name_.c_str(), 0);
        throw;
    }
}

void ReplacingFile::nameUnnamed()
{
    temporary_ = giveFreshHiddenName(
        name_,
        [&](const std::string &name) {
            return ::linkat(AT_FDCWD, procPathOf(fd_).c_str(), folder_, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
        },
        "cannot name the new file in " + folderShown());
}

void ReplacingFile::renameIntoPlace()
{
    // From the naming of an unnamed file to its rename, the thread's signals
    // are held (and a handler on another thread waits): a stop signal never
    // finds it under a name, which is therefore not remembered.
    const NamingWindow window;
    if (way_ == Way::Unnamed)
        nameUnnamed();
    const bool closed = ::close(std::exchange(fd_, -1)) == 0;
    if (closed && ::renameat(folder_, temporary_.c_str(), folder_, name_.c_str()) == 0)
        return;
    const int error = errno;
    const std::string what = closed ? "cannot rename " + (fs::path(folderShown()) / temporary_).string() + " to " +
                                          path_.string()
                                    : "cannot close " + path_.string();
    if (way_ == Way::Unnamed)
        ::unlinkat(folder_, std::exchange(temporary_, {}).c_str(), 0);
    throwError(error, what);
}

void ReplacingFile::commit()
{
    if (way_ == Way::Direct) {
        closeDescriptor(fd_);
    } else if (way_ == Way::InPlace) {
        commitInPlace();
    } else {
        // Whoever could read or write the earlier file now still can.
        if (earlier_ >= 0)
            giveReplacedAttributes(fd_, earlier_, path_);
        if (::fsync(fd_) != 0)
            throwErrno("cannot flush " + path_.string());
        renameIntoPlace();
    }
    committed_ = true;
    forgetNamedTemporary(std::exchange(remembered_, -1));
}

} // namespace vexa
