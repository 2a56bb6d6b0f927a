#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace vexa {

// Gives the new file open at fd what the file `replaced` (whose status is
// `was`) had and a direct write into it would have kept: its group and owner
// where this process may set them (the group when it is one of ours, the
// owner as root), its extended attributes (POSIX ACLs among them) and its
// mode bits, set last since a change of owner clears the set-id bits. What
// the file system does not keep (owners, modes, attributes) or this process
// may not set stays as the new file has it; any other failure throws
// std::system_error naming `shown`.
void giveReplacedAttributes(int fd, const std::filesystem::path &replaced, const struct stat &was,
                            const std::filesystem::path &shown);

} // namespace vexa
