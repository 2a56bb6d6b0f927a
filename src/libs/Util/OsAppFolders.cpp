#include "Util/Filesystem.h"

#include <cerrno>
#include <pwd.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace vexa {
namespace {
constexpr std::size_t kFallbackPasswordBufferSize = 16384;
constexpr std::size_t kMaxPasswordBufferSize = 1 << 20;
} // namespace

fs::path os_app_shared_path()
{
    return "/usr/local";
}

fs::path os_app_support_path()
{
    // The password database, not $HOME: the environment of a host process is
    // not ours to trust for where files go.
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(suggested > 0 ? std::size_t(suggested) : kFallbackPasswordBufferSize);
    passwd entry{};
    passwd *found = nullptr;
    int error;
    while ((error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE &&
           buffer.size() < kMaxPasswordBufferSize)
        buffer.resize(buffer.size() * 2);
    // A relative or empty home would put the folder below the working folder.
    if (error != 0 || found == nullptr || found->pw_dir == nullptr || found->pw_dir[0] != '/')
        throw std::runtime_error("No home folder for the current user in the password database");
    return fs::path(found->pw_dir) / ".local/share";
}

} // namespace vexa
