#pragma once

#include <filesystem>
#include <string>

// A mount made only in the private mount namespace of tests/isolated-tree,
// where it vanishes with the test at the latest; it is undone when it goes.
class PrivateMount {
public:
    // mount(2) with these arguments, then, where remountFlags are given, a
    // remount of the same place with them (how a bind mount is made
    // read-only).
    PrivateMount(const std::filesystem::path &at, const std::string &source, const char *type, unsigned long flags,
                 const std::string &options, unsigned long remountFlags = 0);
    ~PrivateMount();
    PrivateMount(const PrivateMount &) = delete;
    PrivateMount &operator=(const PrivateMount &) = delete;

    // Empty when the mount is in place, else why it is not.
    const std::string &reason() const { return reason_; }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
    std::string reason_;
};
