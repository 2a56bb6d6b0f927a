#include "ReplacedAttributes.h"

#include <linux/capability.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace vexa {
namespace {

// The file system has no such thing (a FUSE or vfat mount without owners,
// modes or attributes).
bool notKept(int error)
{
    return error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP;
}

// This process may not set it: a group it is not in, another owner, an
// attribute of a namespace only the system sets, an id this namespace cannot
// map.
bool notOurs(int error)
{
    return error == EPERM || error == EACCES || error == EINVAL || notKept(error);
}

[[noreturn]] void throwErrno(const std::string &what)
{
    throw std::system_error(errno, std::generic_category(), what);
}

struct stat statusOf(int fd, const fs::path &shown)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throwErrno("cannot inspect " + shown.string());
    return status;
}

void giveOwner(int fd, const struct stat &was, const fs::path &shown)
{
    const struct stat now = statusOf(fd, shown);
    if (now.st_gid != was.st_gid && ::fchown(fd, uid_t(-1), was.st_gid) != 0 && !notOurs(errno))
        throwErrno("cannot set the group of " + shown.string());
    if (now.st_uid != was.st_uid && ::fchown(fd, was.st_uid, gid_t(-1)) != 0 && !notOurs(errno))
        throwErrno("cannot set the owner of " + shown.string());
}

// Reads something whose size is known only by asking, as listxattr and
// getxattr return it; nothing when the file system keeps no attributes, this
// process may not read them, or the attribute went meanwhile.
template <typename Read>
std::optional<std::vector<char>> readSized(Read read, const std::string &what)
{
    std::vector<char> bytes;
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0 && (notOurs(errno) || errno == ENODATA))
            return std::nullopt;
        if (size < 0)
            throwErrno(what);
        bytes.resize(std::size_t(size));
        const ssize_t got = read(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(std::size_t(got));
            return bytes;
        }
        // Grown since it was measured: measure again.
        if (errno != ERANGE)
            throwErrno(what);
    }
}

// Attributes that vouch for the earlier bytes rather than say who may use
// the file: capabilities (which the kernel drops on any write, so a direct
// write would not keep them either), and the integrity measurements of the
// earlier content.
bool describesTheEarlierContent(std::string_view name)
{
    return name == "security.capability" || name == "security.ima" || name == "security.evm";
}

void giveExtendedAttributes(int fd, int earlier, const fs::path &shown)
{
    const std::string reading = "cannot read the attributes of " + shown.string();
    const std::vector<char> names =
        readSized([&](char *into, std::size_t size) { return ::flistxattr(earlier, into, size); }, reading)
            .value_or(std::vector<char>());
    // A new file takes an access ACL from its folder's default one; the old
    // file's access, and no more, is what it keeps.
    constexpr std::string_view kAccessList = "system.posix_acl_access";
    bool accessListKept = false;
    // The names follow one another, each ended by a zero byte.
    for (std::size_t at = 0; at < names.size();) {
        const std::string name(names.data() + at);
        at += name.size() + 1;
        if (describesTheEarlierContent(name))
            continue;
        accessListKept = accessListKept || name == kAccessList;
        const auto value = readSized(
            [&](char *into, std::size_t size) { return ::fgetxattr(earlier, name.c_str(), into, size); }, reading);
        if (value && ::fsetxattr(fd, name.c_str(), value->data(), value->size(), 0) != 0 && !notOurs(errno))
            throwErrno("cannot set the attribute " + name + " of " + shown.string());
    }
    if (!accessListKept && ::fremovexattr(fd, kAccessList.data()) != 0 && errno != ENODATA && !notOurs(errno))
        throwErrno("cannot remove the access list its folder gave " + shown.string());
}

// Whether the kernel lets this process's writes leave a file's set-id bits
// on: only with CAP_FSETID in the first user namespace (root in a container
// of its own does not keep them). Where /proc cannot say which namespace
// this is, the bits go, which grants less rather than more.
bool writesKeepSetIdBits()
{
    // The number the kernel gives the first user namespace.
    constexpr ino_t kFirstUserNamespace = 0xEFFFFFFD;
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct capabilities[_LINUX_CAPABILITY_U32S_3] = {};
    struct stat userNamespace {};
    return ::syscall(SYS_capget, &header, capabilities) == 0 &&
           (capabilities[CAP_TO_INDEX(CAP_FSETID)].effective & CAP_TO_MASK(CAP_FSETID)) != 0 &&
           ::stat("/proc/self/ns/user", &userNamespace) == 0 && userNamespace.st_ino == kFirstUserNamespace;
}

bool inGroup(gid_t group)
{
    if (::getegid() == group)
        return true;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(std::size_t(std::max(count, 0)));
    const int got = ::getgroups(int(groups.size()), groups.data());
    return got > 0 && std::find(groups.begin(), groups.begin() + got, group) != groups.begin() + got;
}

// The set-id bits a write by this process takes off a file with this mode
// and group, as the kernel takes them off: the set-user-id bit always, the
// set-group-id bit where the group may run the file or the writer is not in
// its group; neither for a writer with CAP_FSETID.
mode_t setIdBitsAWriteClears(mode_t mode, gid_t group)
{
    if (writesKeepSetIdBits())
        return 0;
    return S_ISUID | ((mode & S_IXGRP) || !inGroup(group) ? S_ISGID : 0);
}

void giveMode(int fd, const struct stat &was, const fs::path &shown)
{
    constexpr mode_t kModeBits = 07777;
    const struct stat now = statusOf(fd, shown);
    // The new file has what a direct write into the earlier one would have
    // left. A set-id bit runs the file as its owner or group: it stays only
    // with the same one, as the kernel clears it when the owner changes. The
    // group's permissions are not given to another group (the earlier file's
    // group changed during the work to one this process may not give).
    mode_t mode = was.st_mode & kModeBits & ~setIdBitsAWriteClears(was.st_mode, was.st_gid);
    if (now.st_uid != was.st_uid)
        mode &= ~mode_t{S_ISUID};
    if (now.st_gid != was.st_gid)
        mode &= ~mode_t{S_ISGID | S_IRWXG};
    if ((now.st_mode & kModeBits) != mode && ::fchmod(fd, mode) != 0 && !notKept(errno))
        throwErrno("cannot set the permissions of " + shown.string());
}

} // namespace

bool takesOwnersAndMode(int fd, const struct stat &was)
{
    constexpr mode_t kModeBits = 07777;
    struct stat now {};
    if (::fstat(fd, &now) != 0)
        return false;
    const uid_t owner = now.st_uid == was.st_uid ? uid_t(-1) : was.st_uid;
    const gid_t group = now.st_gid == was.st_gid ? gid_t(-1) : was.st_gid;
    if ((owner != uid_t(-1) || group != gid_t(-1)) && ::fchown(fd, owner, group) != 0)
        return false;
    // The earlier mode itself is tried: a file system may take some modes
    // and not others, or take none and say nothing. The file is still empty,
    // and is its owner's alone again right after.
    if (::fchmod(fd, was.st_mode & kModeBits) != 0)
        return notKept(errno);
    return ::fstat(fd, &now) == 0 && (now.st_mode & kModeBits) == (was.st_mode & kModeBits) &&
           ::fchmod(fd, 0600) == 0;
}

void giveReplacedAttributes(int fd, int earlier, const fs::path &shown)
{
    const struct stat was = statusOf(earlier, shown);
    giveOwner(fd, was, shown);
    // After the owner: a change of owner drops a file's capabilities.
    giveExtendedAttributes(fd, earlier, shown);
    giveMode(fd, was, shown);
}

} // namespace vexa
