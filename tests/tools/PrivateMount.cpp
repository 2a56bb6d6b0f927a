/*
 * Makes a mount that lasts as long as the PrivateMount, but only when SHADEFORGE_ISOLATED is 1,
 * and otherwise records in reason_ why there is none.
 */
#include "PrivateMount.h"

#include <sys/mount.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

PrivateMount::PrivateMount(const std::filesystem::path &at, const std::string &source, const char *type,
                           unsigned long flags, const std::string &options, unsigned long remountFlags)
    : at_(at)
{
    const char *isolated = std::getenv("SHADEFORGE_ISOLATED");
    if (!isolated || std::string(isolated) != "1") {
        reason_ = "not in a private mount namespace: run under tests/isolated-tree";
        return;
    }
    // mounted_ is set only by a successful first mount, so the destructor detaches it even when
    // the remount fails.
    mounted_ = ::mount(source.c_str(), at.c_str(), type, flags, options.c_str()) == 0;
    if (!mounted_)
        reason_ = "cannot mount " + source + ": " + std::strerror(errno);
    else if (remountFlags != 0 && ::mount(nullptr, at.c_str(), nullptr, remountFlags, nullptr) != 0)
        reason_ = "cannot remount " + at.string() + ": " + std::strerror(errno);
}

PrivateMount::~PrivateMount()
{
    if (mounted_)
        ::umount2(at_.c_str(), MNT_DETACH);
}
