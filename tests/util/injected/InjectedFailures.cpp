/*
 * Lets a test make fsync, close or fchmod fail: each __wrap_ function calls the real one unless
 * failsOn matches the name injectFailure recorded and fstat finds a regular file, and then returns
 * -1 with the recorded errno.
 */
#include "InjectedFailures.h"

#include <sys/stat.h>

#include <cerrno>

extern "C" {
int __real_fsync(int fd);
int __real_close(int fd);
int __real_fchmod(int fd, mode_t mode);
}

namespace {

std::string failingCall;
int injectedError = 0;

bool failsOn(const char *call, int fd)
{
    struct stat status {};
    return failingCall == call && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

} // namespace

void injectFailure(const std::string &call, int error)
{
    failingCall = call;
    injectedError = error;
}

extern "C" {

int __wrap_fsync(int fd)
{
    if (!failsOn("fsync", fd))
        return __real_fsync(fd);
    errno = injectedError;
    return -1;
}

int __wrap_close(int fd)
{
    // Decided before the real close, as fstat fails on a released descriptor.
    const bool fails = failsOn("close", fd);
    const int result = __real_close(fd);
    if (!fails)
        return result;
    errno = injectedError;
    return -1;
}

int __wrap_fchmod(int fd, mode_t mode)
{
    if (!failsOn("fchmod", fd))
        return __real_fchmod(fd, mode);
    errno = injectedError;
    return -1;
}

} // extern "C"
