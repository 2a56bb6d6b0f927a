#include "Util/Platform.h"

#include <cstring>
#include <functional>
#include <pthread.h>
#include <unistd.h>

namespace vexa {
namespace {
constexpr std::size_t kHostNameBufferSize = 64;
constexpr const char *kResourceFolder = "/usr/local/TintoraAi";
} // namespace

int GetCurrentProcessId()
{
    return getpid();
}

std::uint64_t GetThreadId()
{
    return std::hash<pthread_t>{}(pthread_self());
}

std::string GetHostName()
{
    char buffer[kHostNameBufferSize];
    if (gethostname(buffer, sizeof buffer) != 0)
        return {};
    // A name that filled the buffer may come back without its terminator.
    return std::string(buffer, strnlen(buffer, sizeof buffer));
}

std::filesystem::path GetResourcePath(const char *name)
{
    return std::string(kResourceFolder) + "/src/res/" + (name ? name : "");
}

} // namespace vexa
