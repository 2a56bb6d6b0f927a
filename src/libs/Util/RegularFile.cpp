/*
 * Reads a whole regular file into memory, up to a caller's size limit. The file is opened
 * read-only and non-blocking, fstat checks that it is a regular file and gives its size, and pread
 * fills a buffer of that size from offset 0. OpenFile closes the descriptor on every return. The
 * three failures map to NotOpened, NotReadable and TooLarge.
 */
#include "Util/RegularFile.h"

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexa {
namespace {

// Closes on every way out, an allocation that throws included.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd(fd) {}
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    ~OpenFile()
    {
        // -1 is what a failed open gives, so there is nothing to close.
        if (fd != -1)
            ::close(fd);
    }

    const int fd;
};

} // namespace

int open_for_reading_without_waiting(const std::filesystem::path &path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
}

std::optional<std::uint64_t> regular_file_size(int fd)
{
    struct stat info{};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    return static_cast<std::uint64_t>(info.st_size);
}

bool read_fully_at(int fd, std::uint64_t offset, std::uint8_t *data, std::size_t size)
{
    while (size > 0) {
        const ssize_t got = ::pread(fd, data, size, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        // A return of 0 means end of file before size bytes arrived, as when the file shrank after
        // fstat, so the read fails rather than loop forever.
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
        offset += static_cast<std::uint64_t>(got);
    }
    return true;
}

std::variant<std::vector<std::uint8_t>, FileReadFailure> read_regular_file(const std::filesystem::path &path,
                                                                           std::uint64_t maxSize)
{
    const OpenFile file(open_for_reading_without_waiting(path));
    if (file.fd == -1)
        return FileReadFailure::NotOpened;
    const std::optional<std::uint64_t> size = regular_file_size(file.fd);
    if (!size)
        return FileReadFailure::NotReadable;
    // Checked before the vector is made, so an oversized file is never allocated.
    if (*size > maxSize)
        return FileReadFailure::TooLarge;
    std::vector<std::uint8_t> content(*size);
    if (!read_fully_at(file.fd, 0, content.data(), content.size()))
        return FileReadFailure::NotReadable;
    return content;
}

} // namespace vexa
