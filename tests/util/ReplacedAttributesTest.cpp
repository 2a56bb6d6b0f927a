#include "Util/ReplacingFile.h"

#include "ChildRun.h"
#include "FolderNames.h"
#include "ReplacingFileChecks.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/capability.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <utility>

// What a file replaced by a new one (the renaming way: a writer that may give
// the new file the earlier owner, group and mode) keeps of the earlier file,
// taken as it is at the commit: what a direct write into it would have kept.

namespace {

namespace fs = std::filesystem;
using vexa::ReplacingFile;

constexpr gid_t kGroupVfx = 4242;
constexpr uid_t kArtist = 4201, kRender = 4202;

// Turns capability on or off in this process's effective set, as a container
// that drops it runs; what failed, or nothing.
std::string setCapability(int capability, bool on)
{
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct sets[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, sets) != 0)
        return std::string("cannot read the capabilities: ") + std::strerror(errno);
    __u32 &effective = sets[CAP_TO_INDEX(capability)].effective;
    effective = on ? effective | CAP_TO_MASK(capability) : effective & ~CAP_TO_MASK(capability);
    if (::syscall(SYS_capset, &header, sets) != 0)
        return std::string("cannot set the capabilities: ") + std::strerror(errno);
    return {};
}

// Writes text to path from this process; what failed, or nothing.
std::string writeTo(const fs::path &path, const char *text)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0 || ::write(fd, text, std::strlen(text)) < 0 || ::close(fd) != 0)
        return "cannot write " + path.string() + ": " + std::strerror(errno);
    return {};
}

// Makes this process root of a user namespace of its own, mapped to root
// outside, as a container's root is: it has every capability, but only in
// that namespace. What failed, or nothing.
std::string enterOwnUserNamespace()
{
    if (::unshare(CLONE_NEWUSER) != 0)
        return std::string("cannot make a user namespace: ") + std::strerror(errno);
    for (const auto &[file, text] : {std::pair{"/proc/self/setgroups", "deny"},
                                     std::pair{"/proc/self/uid_map", "0 0 1"}, std::pair{"/proc/self/gid_map", "0 0 1"}}) {
        const std::string failure = writeTo(file, text);
        if (!failure.empty())
            return failure;
    }
    return {};
}

// Whether this process is in the first user namespace, where root's
// capabilities count for every file.
bool inFirstUserNamespace()
{
    constexpr ino_t kFirstUserNamespace = 0xEFFFFFFD;
    struct stat status {};
    return ::stat("/proc/self/ns/user", &status) == 0 && status.st_ino == kFirstUserNamespace;
}

// Makes path a file with this owner, group and mode (after the owner, which
// clears the set-id bits).
void makeFile(const fs::path &path, uid_t owner, gid_t group, mode_t mode)
{
    writeText(path, "earlier");
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << std::strerror(errno);
}

struct stat statusOf(const fs::path &path)
{
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path << ": " << std::strerror(errno);
    return status;
}

// Replaces path with "new" in a child that first runs prepare (as root) and
// runs duringTheWork between the write and the commit; the outcome, or what
// failed.
std::string replaceInChild(const fs::path &path, const std::function<std::string()> &prepare,
                           const std::function<std::string()> &duringTheWork = {})
{
    return runInChild([&] {
               std::string failure = prepare ? prepare() : "";
               if (!failure.empty())
                   return "cannot prepare: " + failure;
               ReplacingFile file(path);
               file.write("new");
               failure = duringTheWork ? duringTheWork() : "";
               return failure.empty() ? commitOutcome(file) : "cannot change the earlier file: " + failure;
           })
        .report;
}

// A writer whose own write leaves a set-id bit on keeps it on the new file;
// one whose write would take it off does not give it, as the kernel clears
// it: a writer without CAP_FSETID loses the set-user-id bit, and the
// set-group-id bit where the group may run the file. A direct write by the
// same writer into a file like the earlier one is the measure.
TEST(ReplacedAttributes, SetIdBitsGoAsADirectWriteTakesThemOff)
{
    if (::geteuid() != 0 || !inFirstUserNamespace())
        GTEST_SKIP() << "needs root of the first user namespace, whose writes keep set-id bits";
    const auto artistInVfx = [] {
        return become({kArtist, kArtist, {kGroupVfx}}) ? "" : std::string("cannot become the artist");
    };
    const struct {
        const char *name;
        std::function<std::string()> prepare; // makes the child the writer
        uid_t owner;
        gid_t group;
        mode_t mode;
        mode_t kept;
    } rows[] = {
        {"root", {}, 0, 0, 06755, 06755},
        {"root of a user namespace of its own", enterOwnUserNamespace, 0, 0, 06755, 0755},
        {"root without CAP_FSETID", [] { return setCapability(CAP_FSETID, false); }, 0, 0, 06755, 0755},
        {"the owner, its own set-user-id file", artistInVfx, kArtist, kGroupVfx, 04755, 0755},
        {"the owner in the group, a file the group may run", artistInVfx, kArtist, kGroupVfx, 06775, 0775},
        {"the owner in the group, a file the group may not run", artistInVfx, kArtist, kGroupVfx, 02745, 02745},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const TempDir dir;
        fs::permissions(dir.path(), fs::perms(0777));
        const fs::path direct = dir / "direct.exr", path = dir / "shot.exr";
        makeFile(direct, row.owner, row.group, row.mode);
        makeFile(path, row.owner, row.group, row.mode);
        const ino_t before = fileNumberOf(path);
        const std::string report = runInChild([&] {
                                       std::string failure = row.prepare ? row.prepare() : "";
                                       if (failure.empty())
                                           failure = writeTo(direct, "new");
                                       return failure.empty() ? replacingOutcome(path) : failure;
                                   }).report;
        if (report.starts_with("cannot make a user namespace"))
            GTEST_SKIP() << report;
        ASSERT_EQ(report, "replaced");
        EXPECT_NE(fileNumberOf(path), before) << "written in place, where the kernel takes the bits off itself";
        EXPECT_EQ(statusOf(path).st_mode & 07777, statusOf(direct).st_mode & 07777);
        EXPECT_EQ(statusOf(path).st_mode & 07777, row.kept);
        EXPECT_EQ(textOf(path), "new");
    }
}

// An owner or group the earlier file was given during the work is the new
// file's, each where it belongs; root keeps a set-user-id bit with the owner
// it gives, which is given first (a change of owner takes the bit off). Where
// the writer may not give them (root in a container without CAP_CHOWN, whose
// writes keep set-id bits), a set-id bit does not stay with the writer's own
// owner or group, and the group's permissions are not given to another
// group.
TEST(ReplacedAttributes, AnOwnerOrGroupChangedDuringTheWorkIsGivenWithItsBits)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give files other owners";
    const struct {
        const char *name;
        bool mayChown; // the writer has CAP_CHOWN
        uid_t owner;   // what the earlier file is given during the work
        gid_t group;
        mode_t mode;
        uid_t keptOwner;
        gid_t keptGroup;
        mode_t keptMode;
    } rows[] = {
        {"another owner", true, kArtist, 0, 0640, kArtist, 0, 0640},
        {"another group", true, 0, kGroupVfx, 0640, 0, kGroupVfx, 0640},
        {"another owner and group", true, kArtist, kGroupVfx, 0640, kArtist, kGroupVfx, 0640},
        {"another owner of a set-user-id file", true, kArtist, 0, 04755, kArtist, 0, 04755},
        {"another owner, not given", false, kArtist, 0, 04755, 0, 0, 0755},
        {"another group, not given", false, 0, kGroupVfx, 02775, 0, 0, 0705},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const TempDir dir;
        const fs::path path = dir / "shot.exr";
        makeFile(path, 0, 0, row.mode);
        // Another process changes the earlier file: here the writer itself,
        // with CAP_CHOWN for that moment.
        const std::string report =
            replaceInChild(path, [&] { return setCapability(CAP_CHOWN, row.mayChown); },
                           [&] {
                               std::string failure = setCapability(CAP_CHOWN, true);
                               if (failure.empty() && (::chown(path.c_str(), row.owner, row.group) != 0 ||
                                                       ::chmod(path.c_str(), row.mode) != 0))
                                   failure = std::strerror(errno);
                               return failure.empty() ? setCapability(CAP_CHOWN, row.mayChown) : failure;
                           });
        ASSERT_EQ(report, "replaced");
        const struct stat status = statusOf(path);
        EXPECT_EQ(status.st_uid, row.keptOwner);
        EXPECT_EQ(status.st_gid, row.keptGroup);
        EXPECT_EQ(status.st_mode & 07777, row.keptMode);
        EXPECT_EQ(textOf(path), "new");
    }
}

// The earlier file's access ACL is the new file's, a colleague's entry in it
// too, whatever the folder's default ACL would give a new file.
TEST(ReplacedAttributes, TheEarlierAccessListIsKept)
{
    const std::string colleagueWrites = accessList({{kUserOwner, 6, kUndefined},
                                                    {kUser, 6, kRender},
                                                    {kGroupOwner, 4, kUndefined},
                                                    {kMask, 6, kUndefined},
                                                    {kOthers, 0, kUndefined}});
    const std::string othersRead = accessList(
        {{kUserOwner, 6, kUndefined}, {kGroupOwner, 4, kUndefined}, {kMask, 4, kUndefined}, {kOthers, 4, kUndefined}});
    for (const std::string &folderDefault : {std::string(), othersRead}) {
        SCOPED_TRACE(folderDefault.empty() ? "a folder without a default ACL"
                                           : "a folder whose default lets others read");
        const TempDir dir;
        if (!folderDefault.empty() && ::setxattr(dir.path().c_str(), "system.posix_acl_default", folderDefault.data(),
                                                 folderDefault.size(), 0) != 0)
            GTEST_SKIP() << "the file system of " << dir.path() << " keeps no ACLs: " << std::strerror(errno);
        const fs::path path = dir / "shot.exr";
        writeText(path, "earlier");
        if (::setxattr(path.c_str(), "system.posix_acl_access", colleagueWrites.data(), colleagueWrites.size(), 0) != 0)
            GTEST_SKIP() << "the file system of " << dir.path() << " keeps no ACLs: " << std::strerror(errno);
        const ino_t before = fileNumberOf(path);
        EXPECT_EQ(replacingOutcome(path), "replaced");
        EXPECT_NE(fileNumberOf(path), before);
        std::string kept(colleagueWrites.size() + 1, '\0');
        const ssize_t size = ::getxattr(path.c_str(), "system.posix_acl_access", kept.data(), kept.size());
        ASSERT_GE(size, 0) << "the access ACL was dropped: " << std::strerror(errno);
        kept.resize(std::size_t(size));
        EXPECT_EQ(kept, colleagueWrites);
        EXPECT_EQ(statusOf(path).st_mode & 07777, 0660u);
    }
}

// Attributes that vouch for the earlier bytes (integrity measurements) are
// not the new file's; the others are.
TEST(ReplacedAttributes, MeasurementsOfTheEarlierContentAreNotKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set security attributes";
    // A SHA-256 digest of IMA, an HMAC of EVM, as the kernel stores them.
    const struct {
        const char *name;
        std::string value;
    } rows[] = {
        {"security.ima", std::string("\x04\x04", 2) + std::string(32, '\x5a')},
        {"security.evm", std::string("\x02", 1) + std::string(20, '\x5a')},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const TempDir dir;
        const fs::path path = dir / "shot.exr";
        writeText(path, "earlier");
        if (::setxattr(path.c_str(), row.name, row.value.data(), row.value.size(), 0) != 0 ||
            ::setxattr(path.c_str(), "user.shot", "sh010", 5, 0) != 0)
            GTEST_SKIP() << "the file system of " << dir.path() << " does not keep " << row.name << ": "
                         << std::strerror(errno);
        EXPECT_EQ(replacingOutcome(path), "replaced");
        EXPECT_EQ(::getxattr(path.c_str(), row.name, nullptr, 0), -1) << "kept";
        EXPECT_EQ(errno, ENODATA);
        EXPECT_EQ(::getxattr(path.c_str(), "user.shot", nullptr, 0), 5) << std::strerror(errno);
    }
}

// An attribute the writer may read but not set (a security attribute, which
// only the system sets) is left out; the render does not fail for it.
TEST(ReplacedAttributes, AnAttributeTheWriterMayNotSetIsLeftOut)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to set a security attribute and to write as another user";
    const TempDir dir;
    fs::permissions(dir.path(), fs::perms(0777));
    const fs::path path = dir / "shot.exr";
    makeFile(path, kArtist, kGroupVfx, 0664);
    if (::setxattr(path.c_str(), "security.shadeforge", "sh010", 5, 0) != 0 ||
        ::setxattr(path.c_str(), "user.shot", "sh010", 5, 0) != 0)
        GTEST_SKIP() << "the file system of " << dir.path() << " keeps no such attributes: " << std::strerror(errno);
    const ino_t before = fileNumberOf(path);
    const ChildRun run = runInChild([&] { return replacingOutcome(path); }, Identity{kArtist, kArtist, {kGroupVfx}});
    EXPECT_EQ(run.report, "replaced");
    EXPECT_NE(fileNumberOf(path), before) << "written in place, which keeps every attribute";
    EXPECT_EQ(::getxattr(path.c_str(), "security.shadeforge", nullptr, 0), -1) << "set by the artist";
    EXPECT_EQ(::getxattr(path.c_str(), "user.shot", nullptr, 0), 5) << std::strerror(errno);
    EXPECT_EQ(textOf(path), "new");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"shot.exr"});
}

} // namespace
