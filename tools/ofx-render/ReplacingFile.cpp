/*
 * Writes a file beside its target under a hidden name and swaps it in by rename. The constructor
 * creates the temporary exclusively, and the caller writes through descriptor(). commit flushes,
 * closes and renames it, and the destructor closes and unlinks whatever was not committed.
 */
#include "ReplacingFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace {

[[noreturn]] void throwErrno(const std::string &what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

} // namespace

ReplacingFile::ReplacingFile(const std::string &path) : path_(path)
{
    const std::filesystem::path target(path);
    const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
    // A hidden name with a random part: nobody else's file is taken over
    // (O_EXCL), and a folder watcher that picks up "*.exr" does not see it.
    std::string hidden = ".";
    hidden += target.filename().string();
    hidden += '.';
    std::random_device random;
    // Each try draws 64 random bits for the name. Only a clash (EEXIST) is retried, up to 100
    // tries, while any other error throws at once.
    for (int attempt = 0; fd_ < 0; ++attempt) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%08x%08x", unsigned(random()), unsigned(random()));
        temporary_ = (folder / (hidden + suffix)).string();
        fd_ = ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && (errno != EEXIST || attempt == 99))
            throwErrno("cannot create a file in " + folder.string());
    }
}

ReplacingFile::~ReplacingFile()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!committed_)
        ::unlink(temporary_.c_str());
}

void ReplacingFile::commit()
{
    if (::fsync(fd_) != 0)
        throwErrno("cannot flush " + temporary_);
    // fd_ is cleared before close, so the destructor never closes the descriptor a second time,
    // even when close fails and commit throws and the destructor then unlinks the temporary.
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        throwErrno("cannot close " + temporary_);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        throwErrno("cannot rename " + temporary_ + " to " + path_);
    committed_ = true;
}
