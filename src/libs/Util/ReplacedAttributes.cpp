#include "ReplacedAttributes.h"

#include <sys/xattr.h>
#include <unistd.h>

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

void giveMode(int fd, const struct stat &was, const fs::path &shown)
{
    constexpr mode_t kModeBits = 07777;
    const struct stat now = statusOf(fd, shown);
    // A set-id bit runs the file as its owner or group: it stays only with
    // the same one, as the kernel clears it when another writes the file. The
    // group's permissions are not given to another group (the earlier file's
    // group changed during the work to one this process may not give).
    mode_t mode = was.st_mode & kModeBits;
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
