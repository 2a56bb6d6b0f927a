#include "OutputCheck.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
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

void checkOutput(const std::string &path)
{
    const auto refuse = [&path](const std::string &reason) {
        throw std::runtime_error("cannot write " + path + ": " + reason);
    };
    const std::size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..")
        refuse("it names a folder");
    struct stat status {};
    const int statError = ::stat(path.c_str(), &status) == 0 ? 0 : errno;
    if (statError == 0 && S_ISDIR(status.st_mode))
        refuse("it is a folder");
    if (statError == 0 && !S_ISREG(status.st_mode))
        refuse(std::string("the output must be a file ofx-render can seek in, not ") + kindOf(status.st_mode));

    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(folder.c_str(), nullptr), &std::free);
    if (!resolved)
        refuse("its folder " + folder + ": " + std::strerror(errno));
    const int folderError = ::stat(resolved.get(), &status) != 0 ? errno : S_ISDIR(status.st_mode) ? 0 : ENOTDIR;
    if (folderError != 0)
        refuse("its folder " + folder + ": " + std::strerror(folderError));
    if (::access(resolved.get(), W_OK | X_OK) != 0)
        refuse("its folder " + std::string(resolved.get()) + " cannot be written: " + std::strerror(errno));
    if (statError != 0 && statError != ENOENT)
        refuse(std::strerror(statError));
}
