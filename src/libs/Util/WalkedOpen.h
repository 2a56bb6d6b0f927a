#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string>

namespace vexa {

// Opens name in folder (a descriptor) as openat does, the kernel walking
// every link, so that whatever it refuses a plain open (a link another user
// planted in a sticky folder, a loop, a folder that may not be searched) is
// refused here too. A walk that ends at a link of /proc that stands for an
// open descriptor (/proc/<pid>/fd/N, of this process or another, and so
// /dev/stdout or /dev/fd/N) is refused instead: a file replaced through it
// would not be what the descriptor writes to, and a deleted file's link
// names no file. One through a link of /proc to a folder (/proc/<pid>/root)
// is walked as a plain open walks it. Throws
// std::system_error naming `shown` for that; returns -1 with errno set for
// the rest.
int openWalked(int folder, const char *name, int flags, mode_t mode, const std::filesystem::path &shown);

// Whether folder holds the file open at fd under name (not a link to it).
bool holds(int folder, const char *name, int fd);

// Where a regular file is.
struct FilePlace {
    // An O_PATH descriptor of its folder, for the caller to close.
    int folder = -1;
    std::string name;
};

// Where the file open at fd is now, by the name its descriptor shows or by
// the one path leads to, and only if that folder holds this very file under
// that name; nothing when neither does (a file deleted since, no /proc to
// read a descriptor's name from).
std::optional<FilePlace> placeOf(int fd, const std::filesystem::path &path);

} // namespace vexa
