#include "Util/ReplacingFile.h"

#include "ReplacedAttributes.h"
#include "Util/NamedTemporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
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

// shown's file in path's folder as the kernel finds that folder: each ".."
// steps out of the folder it follows, so "missing/../x" and "file/../x" name
// nothing, as an open of them would say (a purely lexical resolution would
// write ./x instead).
fs::path inResolvedFolder(const fs::path &path, const fs::path &shown)
{
    const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.c_str(), nullptr), &std::free);
    if (!resolved)
        throwErrno("cannot resolve the folder of " + shown.string());
    return fs::path(resolved.get()) / path.filename();
}

// The file a write to path reaches: links are followed, also one whose target
// does not exist yet (a write creates that target, and the link stays).
fs::path fileWrittenThrough(const fs::path &path)
{
    // As many links as the kernel follows in one path.
    constexpr int kMaxLinks = 40;
    fs::path file = inResolvedFolder(path, path);
    // A file not there (yet) is no link; the write reports other faults.
    for (int links = 0;; ++links) {
        struct stat status {};
        if (::lstat(file.c_str(), &status) != 0 && errno != ENOENT)
            throwErrno("cannot resolve " + path.string());
        if (!S_ISLNK(status.st_mode))
            return file;
        if (links == kMaxLinks)
            throwError(ELOOP, "cannot resolve " + path.string());
        std::error_code error;
        const fs::path target = fs::read_symlink(file, error);
        if (error)
            throw std::system_error(error, "cannot resolve " + path.string());
        file = inResolvedFolder(file.parent_path() / target, path);
    }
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

// A file in folder with no name, gone with its last descriptor.
int openUnnamed(const fs::path &folder, mode_t mode)
{
    return ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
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

// In a sticky folder only the owners of the file and of the folder (and root)
// may rename over the file, whoever may write it.
bool stickyFolderRefusesRename(const fs::path &folder, const struct stat &file)
{
    struct stat status {};
    if (::stat(folder.c_str(), &status) != 0 || !(status.st_mode & S_ISVTX))
        return false;
    const uid_t self = ::geteuid();
    return self != 0 && self != file.st_uid && self != status.st_uid;
}

// Calls give(name) with fresh hidden names beside path until it did not find
// the name taken (EEXIST) and returns that name; throws `failure` with what
// else it failed with. The hidden names have a random part: nobody else's
// file is taken over, and a folder watcher that picks up "*.exr" does not see
// them. Only the start of a long name is kept, so that with the dots and the
// random part it is no longer than a name can be (NAME_MAX, 255 bytes).
template <typename Give>
fs::path giveFreshHiddenName(const fs::path &path, Give give, const std::string &failure)
{
    constexpr std::size_t kKeptNameBytes = 200;
    constexpr int kAttempts = 100;
    std::string hidden = ".";
    hidden += path.filename().string().substr(0, kKeptNameBytes);
    hidden += '.';
    std::random_device random;
    for (int attempt = 1;; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%08x%08x", unsigned(random()), unsigned(random()));
        const fs::path name = path.parent_path() / (hidden + suffix);
        if (give(name))
            return name;
        if (errno != EEXIST || attempt == kAttempts)
            throwErrno(failure);
    }
}

} // namespace

ReplacingFile::ReplacingFile(const fs::path &path)
{
    if (path.empty())
        throwError(ENOENT, "no file name given");
    // A trailing slash names a folder, there or not.
    if (!path.has_filename())
        throwError(EISDIR, path.string() + " names a folder");
    path_ = fileWrittenThrough(path);
    // What cannot be looked at is taken as not there: making the new file
    // reports the fault.
    struct stat status {};
    const bool exists = ::stat(path_.c_str(), &status) == 0;
    if ((exists && S_ISDIR(status.st_mode)) || path_.filename().empty())
        throwError(EISDIR, path.string() + " names a folder");
    // Renaming over a file needs only the folder's write permission; a file
    // its owner made read-only must stay as it is, as with a direct write.
    if (exists && ::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0)
        throwErrno("cannot write " + path_.string());
    try {
        if (exists && !S_ISREG(status.st_mode)) {
            openDirect();
        } else {
            if (exists)
                replaced_ = status;
            openNewFile();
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

void ReplacingFile::openDirect()
{
    // Without O_NONBLOCK, a pipe nobody reads would block the open forever;
    // with it, that open fails (ENXIO). The writes then block as usual.
    fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        throwErrno("cannot open " + path_.string());
    const int flags = ::fcntl(fd_, F_GETFL);
    if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0)
        throwErrno("cannot open " + path_.string());
}

void ReplacingFile::openNewFile()
{
    const fs::path folder = path_.parent_path();
    // A replacement is readable by its owner only until it has the old
    // file's mode: new content of a private file is no one else's to read
    // meanwhile (a hidden file on shared storage can be opened by name).
    const mode_t mode = replaced_ ? 0600 : 0666;
    if (replaced_ && stickyFolderRefusesRename(folder, *replaced_)) {
        openInPlace();
        return;
    }
    fd_ = openUnnamed(folder, mode);
    if (fd_ >= 0 && nameableThroughProc(fd_)) {
        way_ = Way::Unnamed;
        return;
    }
    if (fd_ < 0 && !unnamedRefused(errno))
        throwErrno("cannot create a file in " + folder.string());
    if (fd_ >= 0)
        ::close(fd_);
    way_ = Way::Named;
    fd_ = -1;
    temporary_ = giveFreshHiddenName(
        path_,
        [&](const fs::path &name) {
            const NamingWindow window;
            fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
            if (fd_ >= 0)
                remembered_ = rememberNamedTemporary(name.c_str());
            return fd_ >= 0;
        },
        "cannot create a file in " + folder.string());
}

void ReplacingFile::openInPlace()
{
    way_ = Way::InPlace;
    // Opened now, so that a file this process may not write is refused
    // before the work, and the file checked is the one written.
    inPlaceFd_ = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (inPlaceFd_ < 0)
        throwErrno("cannot open " + path_.string());
    // Never named: only its bytes are used.
    fd_ = openUnnamed(path_.parent_path(), 0600);
    if (fd_ < 0) {
        std::error_code unknown;
        fd_ = openUnnamed(fs::temp_directory_path(unknown), 0600);
    }
    if (fd_ < 0)
        throwErrno("cannot find room for the new content of " + path_.string());
}

void ReplacingFile::release() noexcept
{
    for (int *fd : {&fd_, &inPlaceFd_})
        if (*fd >= 0)
            ::close(std::exchange(*fd, -1));
    if (!committed_ && !temporary_.empty())
        ::unlink(temporary_.c_str());
    // Only once it is gone, so that a signal meanwhile still removes it.
    forgetNamedTemporary(std::exchange(remembered_, -1));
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

void ReplacingFile::nameUnnamed()
{
    temporary_ = giveFreshHiddenName(
        path_,
        [&](const fs::path &name) {
            const NamingWindow window;
            if (::linkat(AT_FDCWD, procPathOf(fd_).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) != 0)
                return false;
            remembered_ = rememberNamedTemporary(name.c_str());
            return true;
        },
        "cannot name the new file in " + path_.parent_path().string());
}

void ReplacingFile::commitInPlace()
{
    if (::ftruncate(inPlaceFd_, 0) != 0)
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
        writeAll(inPlaceFd_, std::string_view(chunk.data(), std::size_t(got)), path_);
        at += got;
    }
    if (::fsync(inPlaceFd_) != 0)
        throwErrno("cannot flush " + path_.string());
    closeDescriptor(inPlaceFd_);
    closeDescriptor(fd_);
}

void ReplacingFile::commit()
{
    if (way_ == Way::InPlace) {
        commitInPlace();
        committed_ = true;
        return;
    }
    if (way_ != Way::Direct) {
        // Whoever could read or write the file before still can.
        if (replaced_)
            giveReplacedAttributes(fd_, path_, *replaced_, path_);
        if (::fsync(fd_) != 0)
            throwErrno("cannot flush " + path_.string());
        if (way_ == Way::Unnamed)
            nameUnnamed();
    }
    closeDescriptor(fd_);
    if (way_ != Way::Direct && ::rename(temporary_.c_str(), path_.c_str()) != 0)
        throwErrno("cannot rename " + temporary_.string() + " to " + path_.string());
    committed_ = true;
    forgetNamedTemporary(std::exchange(remembered_, -1));
}

} // namespace vexa
