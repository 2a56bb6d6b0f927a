#pragma once

#include <sys/stat.h>

#include <filesystem>

namespace vexa {

// Whether the new, still empty file at fd can be given exactly the owner,
// group and mode of the earlier file (whose status is `was`), as far as the
// file system keeps them: tried on the file itself, which keeps the owner
// and group it could take and is left readable by its owner only. Where it
// cannot, a replacement would grant what the earlier file did not (a frame
// readable by the writer's group instead of the earlier one), or fail once
// the work is done; the file is then written in place, as a direct write
// would.
bool takesOwnersAndMode(int fd, const struct stat &was);

// Gives the new file open at fd what the earlier file open at `earlier` has
// now and a direct write into it would have kept: its group and owner where
// this process may set them, its extended attributes (POSIX ACLs among them,
// but no capability, which the kernel drops on a write, nor a measurement of
// the earlier content) and its mode bits, set last since a change of owner
// clears the set-id bits; a group that could not be given gets no
// permissions, and a set-id bit that a write by this process would clear
// (one without CAP_FSETID) is not given. What the file system does not keep
// (owners, modes, attributes) or this process may not set stays as the new
// file has it; any other failure throws std::system_error naming `shown`.
void giveReplacedAttributes(int fd, int earlier, const std::filesystem::path &shown);

} // namespace vexa
