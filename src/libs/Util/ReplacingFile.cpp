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

// The file system cannot set room aside for a file (a network or FUSE file
// system without fallocate).
bool roomCannotBeReserved(int error)
{
    return error == EOPNOTSUPP || error == ENOSYS;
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
    // Through its ".", as the walk of the whole path passes it: the kernel
    // refuses a link another user planted in a sticky folder only as the
    // last part of a path (protected_symlinks), and a plain `>` of a file
    // in a folder reached through such a link works.
    const fs::path folder = path_.has_parent_path() ? path_.parent_path() : fs::path(".");
    folder_ = ::open((folder / ".").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    name_ = path_.filename().string();
    if (folder_ >= 0)
        return;
    const int error = errno;
    // Through a file, the name is what cannot be resolved.
    struct stat status {};
    if (error == ENOTDIR && ::stat(folder.c_str(), &status) == 0 && !S_ISDIR(status.st_mode))
        throwError(error, "cannot resolve " + path_.string());
    throwError(error, "cannot resolve the folder of " + path_.string());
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
    // What the path led to before the open: a file seen there is not one
    // the open made.
    struct stat seen {};
    const bool wasThere = ::fstatat(folder_, name_.c_str(), &seen, 0) == 0;
    {
        // Held signals, so that a stop signal never finds a file made but
        // not remembered.
        const NamingWindow window;
        // As a plain `>` opens it, but for the emptying: with O_CREAT the
        // kernel refuses what it refuses an open that may create
        // (protected_regular: another user's file in a sticky folder), and
        // makes the file a link to nothing leads to. Without O_NONBLOCK, a
        // pipe nobody reads would block the open forever; with it, that open
        // fails (ENXIO). The writes then block as usual.
        constexpr int kFlags = O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
        earlier_ = openWalked(folder_, name_.c_str(), kFlags, 0666, path_);
        // A file whose lease its holder (a file server) is giving up: waited
        // for, as by a plain open.
        if (earlier_ < 0 && errno == EWOULDBLOCK)
            earlier_ = openWalked(folder_, name_.c_str(), kFlags & ~O_NONBLOCK, 0666, path_);
        if (earlier_ < 0)
            throwOpenError(isLink);
        noteWhetherMade(wasThere ? &seen : nullptr);
    }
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
    // then has all it had; a file made by the opening is already what a
    // direct write makes.
    if (made_ || !locate() || mountedOver(earlier_, folder_)) {
        openInPlace();
        return;
    }
    refuseAppendOnlyFolder();
    // A folder that takes no new file from this process (another user's
    // sticky one, an immutable one) still lets it write the earlier file.
    try {
        openNewFile(0600);
    } catch (const std::system_error &error) {
        if (error.code() != std::errc::permission_denied && error.code() != std::errc::operation_not_permitted)
            throw;
    }
    if (fd_ < 0 || !takesOwnersAndMode(fd_, status)) {
        dropNewFile();
        openInPlace();
    }
}

void ReplacingFile::throwOpenError(bool isLink) const
{
    const int error = errno;
    const std::string shown = path_.string();
    // A link into a folder that is not there.
    if (error == ENOENT && isLink)
        throwError(error, "cannot resolve the folder of " + shown);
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

void ReplacingFile::noteWhetherMade(const struct stat *seen)
{
    // Not the file seen before, and empty: made by the opening (through a
    // link to nothing, or at a name whose file went meanwhile). A file that
    // holds something is another's, put there meanwhile.
    struct stat opened {};
    if (::fstat(earlier_, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_size != 0 ||
        (seen && seen->st_dev == opened.st_dev && seen->st_ino == opened.st_ino))
        return;
    made_ = madeFileOf(earlier_);
    made_->onlyWhileEmpty = true;
    if (locate())
        remembered_ = rememberNamedTemporary(folder_, name_.c_str(), *made_);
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
        newFile_ = madeFileOf(fd_);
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
            if (fd_ < 0)
                return false;
            newFile_ = madeFileOf(fd_);
            remembered_ = rememberNamedTemporary(folder_, name.c_str(), newFile_);
            return true;
        },
        "cannot create a file in " + folderShown());
}

void ReplacingFile::dropNewFile() noexcept
{
    if (fd_ >= 0)
        ::close(std::exchange(fd_, -1));
    if (!temporary_.empty())
        removeIfStillMade(folder_, std::exchange(temporary_, {}).c_str(), newFile_);
    forgetNamedTemporary(std::exchange(remembered_, -1));
}

void ReplacingFile::openInPlace()
{
    way_ = Way::InPlace;
    const std::string failure = "cannot find room for the new content of " + path_.string();
    // Never named: only its bytes are used.
    fd_ = openUnnamed(folder_, ".", 0600);
    std::error_code unknown;
    const fs::path temporaryFolder = fs::temp_directory_path(unknown);
    if (fd_ < 0)
        fd_ = openUnnamed(AT_FDCWD, temporaryFolder.c_str(), 0600);
    if (fd_ < 0 && unnamedRefused(errno)) {
        // No unnamed files there either: a hidden file in the temporary
        // folder, never beside the path, whose name goes at once, signals
        // held meanwhile, so that no stop finds it named.
        giveFreshHiddenName(
            name_,
            [&](const std::string &name) {
                const NamingWindow window;
                const fs::path hidden = temporaryFolder / name;
                fd_ = ::open(hidden.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
                if (fd_ >= 0 && ::unlink(hidden.c_str()) != 0)
                    throwErrno(failure);
                return fd_ >= 0;
            },
            failure);
    }
    if (fd_ < 0)
        throwErrno(failure);
}

void ReplacingFile::release() noexcept
{
    if (!committed_) {
        if (!temporary_.empty())
            removeIfStillMade(folder_, temporary_.c_str(), newFile_);
        // The file made at the path, unless another took its name since.
        if (made_)
            removeIfStillMade(folder_, name_.c_str(), *made_);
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
    // Only a new file is made at the name: whatever stands there now (a
    // link, another's file) is neither followed nor written.
    const int made =
        ::openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0600);
    if (made < 0 && errno == EEXIST)
        throwError(EEXIST, "something else was put at " + path_.string() + " while the new content was made");
    if (made < 0)
        throwErrno("cannot write " + path_.string());
    const int gone = std::exchange(earlier_, made);
    made_ = madeFileOf(earlier_);
    forgetNamedTemporary(std::exchange(remembered_, -1));
    remembered_ = rememberNamedTemporary(folder_, name_.c_str(), *made_);
    try {
        giveReplacedAttributes(earlier_, gone, path_);
    } catch (...) {
        ::close(gone);
        throw;
    }
    ::close(gone);
}

void ReplacingFile::reserveRoom(off_t size)
{
    struct stat before {};
    if (::fstat(earlier_, &before) != 0)
        throwErrno("cannot write " + path_.string());
    // Mode 0 never shrinks the file; it lengthens one shorter than the new
    // content.
    if (size == 0 || ::fallocate(earlier_, 0, 0, size) == 0 || roomCannotBeReserved(errno))
        return;
    const int error = errno;
    // A reservation cut short may have lengthened the file.
    if (size > before.st_size)
        static_cast<void>(::ftruncate(earlier_, before.st_size));
    throwError(error, "cannot write " + path_.string());
}

void ReplacingFile::commitInPlace()
{
    struct stat written {};
    if (::fstat(fd_, &written) != 0)
        throwErrno("cannot read back the new content of " + path_.string());
    // Held signals, as around the naming: a stop signal waits for the copy
    // rather than leave the file cut short.
    const NamingWindow window;
    // The earlier file went during the work, removed or moved aside (to keep
    // it): the new content is made at its name, and a file moved aside keeps
    // what it held.
    struct stat status {};
    if (::fstat(earlier_, &status) == 0 &&
        (status.st_nlink == 0 || (located_ && !holds(folder_, name_.c_str(), earlier_))))
        takeGonePlace();
    // From here it holds this writer's bytes, which are its to remove.
    if (made_ && made_->onlyWhileEmpty) {
        made_->onlyWhileEmpty = false;
        if (remembered_ >= 0) {
            forgetNamedTemporary(remembered_);
            remembered_ = rememberNamedTemporary(folder_, name_.c_str(), *made_);
        }
    }
    // Before the file is touched: a disk too full for the new content fails
    // the commit here and leaves the file whole.
    reserveRoom(written.st_size);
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
    // The rest of a longer earlier file.
    if (::ftruncate(earlier_, written.st_size) != 0)
        throwErrno("cannot write " + path_.string());
    if (::fsync(earlier_) != 0)
        throwErrno("cannot flush " + path_.string());
    closeDescriptor(earlier_);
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
        removeIfStillMade(folder_, std::exchange(temporary_, {}).c_str(), newFile_);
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
