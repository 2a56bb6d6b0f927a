#include "Util/ReplacingFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>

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

// The file a write to path reaches: links are followed, also one whose target
// does not exist yet (a write creates that target, and the link stays).
fs::path fileWrittenThrough(const fs::path &path)
{
    // As many links as the kernel follows in one path.
    constexpr int kMaxLinks = 40;
    std::error_code error, missing;
    // Absolute, so that the folder of a name in the current one is known.
    fs::path file = fs::absolute(path, error);
    if (!error)
        file = fs::weakly_canonical(file, error);
    // A file not there (yet) is no link; the write reports other faults.
    for (int links = 0; !error && fs::is_symlink(fs::symlink_status(file, missing)); ++links) {
        if (links == kMaxLinks)
            throwError(ELOOP, "cannot resolve " + path.string());
        const fs::path target = fs::read_symlink(file, error);
        if (!error)
            file = fs::weakly_canonical(file.parent_path() / target, error);
    }
    if (error)
        throw std::system_error(error, "cannot resolve " + path.string());
    return file;
}

} // namespace

ReplacingFile::ReplacingFile(const fs::path &path)
{
    if (path.empty())
        throwError(ENOENT, "no file name given");
    path_ = fileWrittenThrough(path);
    std::error_code error;
    const fs::file_status status = fs::status(path_, error);
    if (fs::is_directory(status) || path_.filename().empty())
        throwError(EISDIR, path.string() + " names a folder");
    // Renaming over a file needs only the folder's write permission; a file
    // its owner made read-only must stay as it is, as with a direct write.
    if (fs::exists(status) && ::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0)
        throwErrno("cannot write " + path_.string());
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        // Without O_NONBLOCK, a pipe nobody reads would block the open
        // forever; with it, that open fails (ENXIO). The writes then block
        // as usual.
        fd_ = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd_ < 0)
            throwErrno("cannot open " + path_.string());
        const int flags = ::fcntl(fd_, F_GETFL);
        if (flags < 0 || ::fcntl(fd_, F_SETFL, flags & ~O_NONBLOCK) != 0) {
            const int failure = errno;
            ::close(fd_);
            throwError(failure, "cannot open " + path_.string());
        }
        return;
    }
    // A hidden name with a random part: nobody else's file is taken over
    // (O_EXCL), and a folder watcher that picks up "*.exr" does not see it.
    // Only the start of a long name is kept, so that with the dots and the
    // random part it is no longer than a name can be (NAME_MAX, 255 bytes).
    constexpr std::size_t kKeptNameBytes = 200;
    std::string hidden = ".";
    hidden += path_.filename().string().substr(0, kKeptNameBytes);
    hidden += '.';
    std::random_device random;
    for (int attempt = 0; fd_ < 0; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%08x%08x", unsigned(random()), unsigned(random()));
        temporary_ = path_.parent_path() / (hidden + suffix);
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt == 99))
            throwErrno("cannot create a file in " + path_.parent_path().string());
    }
    if (fs::exists(status))
        permissions_ = status.permissions();
}

ReplacingFile::~ReplacingFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_ && !temporary_.empty())
        ::unlink(temporary_.c_str());
}

void ReplacingFile::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            throwErrno("cannot write " + path_.string());
        if (written == 0)
            throwError(EIO, "cannot write " + path_.string());
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void ReplacingFile::commit()
{
    // Whoever could read or write the file before still can.
    if (permissions_ && ::fchmod(fd_, static_cast<mode_t>(*permissions_)) != 0)
        throwErrno("cannot set the permissions of " + temporary_.string());
    if (!temporary_.empty() && ::fsync(fd_) != 0)
        throwErrno("cannot flush " + temporary_.string());
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        throwErrno("cannot close " + (temporary_.empty() ? path_ : temporary_).string());
    if (!temporary_.empty() && ::rename(temporary_.c_str(), path_.c_str()) != 0)
        throwErrno("cannot rename " + temporary_.string() + " to " + path_.string());
    committed_ = true;
}

} // namespace vexa
