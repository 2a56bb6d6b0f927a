#pragma once

// Reading files whose names come from outside (a user's pick, a path stored
// in a document). Opening a FIFO or a device for reading can wait for another
// process without end, and a device such as /dev/zero never ends, so files
// are opened without waiting and only regular files are read.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <variant>
#include <vector>

namespace vexa {

// A descriptor open for reading (close-on-exec), or -1 with errno set. Opens
// anything without waiting; regular_file_size tells whether it may be read.
int open_for_reading_without_waiting(const std::filesystem::path &path);

// The size of the file open on fd; nothing when it is not a regular file.
std::optional<std::uint64_t> regular_file_size(int fd);

// Reads exactly size bytes at offset; a short file or a read error is a
// failure.
bool read_fully_at(int fd, std::uint64_t offset, std::uint8_t *data, std::size_t size);

enum class FileReadFailure {
    NotOpened,   // nothing could be opened at path (errno tells why)
    NotReadable, // something was opened, but it is not a regular file or reading it failed
    TooLarge,    // a regular file larger than the caller reads
};

// The whole content of a regular file of at most maxSize bytes, or why there
// is none. The size is checked before anything is allocated for it.
std::variant<std::vector<std::uint8_t>, FileReadFailure> read_regular_file(const std::filesystem::path &path,
                                                                           std::uint64_t maxSize);

} // namespace vexa
