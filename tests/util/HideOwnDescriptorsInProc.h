#pragma once

// For a forked child: hides this process's /proc/PID/fd in a mount namespace
// of its own, as a chroot or a container without /proc would. ReplacingFile
// cannot name an unnamed file then and writes a named hidden one, which is
// what the tests of that way need. Returns what failed, or nothing.

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

inline std::string hideOwnDescriptorsInProc()
{
    const std::string fds = "/proc/" + std::to_string(::getpid()) + "/fd";
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("hidden", fds.c_str(), "tmpfs", 0, "") != 0)
        return std::string("cannot hide ") + fds + ": " + std::strerror(errno);
    return {};
}
