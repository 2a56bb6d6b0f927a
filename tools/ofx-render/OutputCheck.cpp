#include "OutputCheck.h"

#include <sys/stat.h>

#include <stdexcept>

namespace {

const char *kindOf(mode_t mode)
{
    if (S_ISFIFO(mode))
        return "a pipe";
    if (S_ISCHR(mode))
        return "a character device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "a block device";
}

} // namespace

void refuseUnseekableOutput(const std::string &path)
{
    struct stat status {};
    // Nothing there, or nothing that can be looked at: the ExrOutput says why
    // the path cannot take a file, if it cannot. A folder it refuses too.
    if (::stat(path.c_str(), &status) != 0 || S_ISREG(status.st_mode) || S_ISDIR(status.st_mode))
        return;
    throw std::runtime_error("cannot write " + path + ": the output must be a file ofx-render can seek in, not " +
                             kindOf(status.st_mode));
}
