#include "Util/ReplacingFile.h"

#include "ChildRun.h"
#include "FolderNames.h"
#include "RaisedKernelSetting.h"
#include "ReplacingFileChecks.h"
#include "ReplacingFileSystemCallFilter.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// The kernels a replacement meets: with openat2, before it (ENOSYS), and in a
// container whose filter refuses it (EPERM). prepare says why it could not
// filter, if it could not.
const struct {
    const char *name;
    std::function<std::string()> prepare;
} kKernels[] = {
    {"with openat2", {}},
    {"without openat2", [] { return refuseSystemCall(SYS_openat2, ENOSYS); }},
    {"with openat2 filtered out (EPERM)", [] { return refuseSystemCall(SYS_openat2, EPERM); }},
};

// The path is walked by the kernel, not by hand: on a mount that follows no
// links (nosymfollow), a plain open of a link is refused, and so is the
// replacement, though reading the link by hand would lead to its file.
TEST(ReplacingFileWalk, ALinkTheKernelDoesNotFollowIsRefused)
{
    const TempDir dir;
    const fs::path secret = dir / "secret", link = dir / "shot.exr";
    writeText(secret, "secret");
    fs::create_symlink("secret", link);
    const ChildRun run = runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(dir.path().c_str(), dir.path().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_NOSYMFOLLOW, nullptr) != 0)
            return std::string("cannot mount without links: ") + std::strerror(errno);
        const int plain = ::open(link.c_str(), O_WRONLY | O_CLOEXEC);
        return std::string(plain < 0 ? std::strerror(errno) : "opened") + " | " + replacingOutcome(link);
    });
    if (run.report.starts_with("cannot mount"))
        GTEST_SKIP() << run.report << " (needs root and Linux 5.10)";
    EXPECT_EQ(run.report, std::string(std::strerror(ELOOP)) + " | " + std::to_string(ELOOP) + " cannot resolve " +
                              link.string() + ": " + std::strerror(ELOOP));
    EXPECT_EQ(textOf(secret), "secret");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"secret", "shot.exr"}));
}

// A name that stands for an open descriptor (a link of /proc/self/fd, which
// /dev/stdout and /dev/fd/N lead to) is refused with the reason: replacing
// the file behind it would throw away what the descriptor's owner wrote
// (`--output /dev/stdout >> app.log`), and a deleted file's link names no
// file ("x.exr (deleted)"). So also where the kernel has no openat2, or a
// container's filter refuses it.
TEST(ReplacingFileWalk, ANameOfAnOpenDescriptorIsRefused)
{
    const struct {
        const char *name;
        // The path, given the descriptor the log is open at.
        std::function<fs::path(const fs::path &folder, int log)> path;
        bool deleted; // the log is deleted once open
        std::set<std::string> namesAfter;
    } rows[] = {
        {"/proc/self/fd/N", [](const fs::path &, int log) { return "/proc/self/fd/" + std::to_string(log); }, false,
         {"app.log"}},
        {"/dev/fd/N", [](const fs::path &, int log) { return "/dev/fd/" + std::to_string(log); }, false,
         {"app.log"}},
        {"/dev/stdout",
         [](const fs::path &, int log) { return ::dup2(log, STDOUT_FILENO) < 0 ? "" : "/dev/stdout"; }, false,
         {"app.log"}},
        {"a link to /dev/fd/N",
         [](const fs::path &folder, int log) {
             fs::create_symlink("/dev/fd/" + std::to_string(log), folder / "out.exr");
             return folder / "out.exr";
         },
         false, {"app.log", "out.exr"}},
        {"/dev/fd/N of a deleted file", [](const fs::path &, int log) { return "/dev/fd/" + std::to_string(log); },
         true, {}},
    };
    for (const auto &kernel : kKernels)
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(kernel.name) + ", " + row.name);
            const TempDir dir;
            const fs::path log = dir / "app.log";
            writeText(log, "earlier lines\n");
            const ChildRun run = runInChild([&] {
                const int fd = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
                if (fd < 0 || (row.deleted && ::unlink(log.c_str()) != 0))
                    return std::string("cannot open the log: ") + std::strerror(errno);
                const fs::path path = row.path(dir.path(), fd);
                const std::string failure = kernel.prepare ? kernel.prepare() : "";
                return failure.empty() ? replacingOutcome(path) : failure;
            });
            if (run.report.starts_with("cannot filter"))
                GTEST_SKIP() << run.report;
            EXPECT_THAT(run.report,
                        testing::HasSubstr("names an open descriptor (like /dev/stdout or /dev/fd/N), not a file"));
            EXPECT_EQ(namesIn(dir.path()), row.namesAfter);
            if (!row.deleted) {
                EXPECT_EQ(textOf(log), "earlier lines\n");
            }
        }
}

// A file this process has open under its own name (a host still reading the
// earlier output) is no name of a descriptor: it is replaced, also where the
// kernel has no openat2 or a container's filter refuses it.
TEST(ReplacingFileWalk, AFileThisProcessHasOpenIsReplaced)
{
    for (const auto &kernel : kKernels) {
        SCOPED_TRACE(kernel.name);
        const TempDir dir;
        const fs::path path = dir / "shot.exr";
        writeText(path, "earlier");
        const ChildRun run = runInChild([&] {
            const int reading = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (reading < 0)
                return std::string("cannot open the file: ") + std::strerror(errno);
            const std::string failure = kernel.prepare ? kernel.prepare() : "";
            return failure.empty() ? replacingOutcome(path) : failure;
        });
        if (run.report.starts_with("cannot filter"))
            GTEST_SKIP() << run.report;
        EXPECT_EQ(run.report, "replaced");
        EXPECT_EQ(textOf(path), "new");
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"shot.exr"});
    }
}

constexpr gid_t kGroupVfx = 4242;
constexpr uid_t kArtist = 4201, kRender = 4202;

// Another user's file in a sticky folder that others may write (where
// protected_regular is 1), or that the group may write (where it is 2), is
// refused as a plain `>` refuses it: before the work, for root too, and
// whatever the kernel. Were it written, root's frame would sit in a file of
// the planter's, theirs to read and change.
TEST(ReplacingFileWalk, AnotherUsersFileInAStickyFolderIsRefusedAsAPlainOpenRefusesIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make another user's file and to write as other users";
    const RaisedKernelSetting protectedRegular("/proc/sys/fs/protected_regular", 2);
    if (!protectedRegular.reason().empty())
        GTEST_SKIP() << protectedRegular.reason();
    const struct {
        const char *name;
        mode_t folderMode;
        std::optional<Identity> writer;
        mode_t fileMode;
    } rows[] = {
        {"root, a folder anybody may write", 01777, std::nullopt, 0600},
        {"a user, a file anybody may write, in a folder the group may write", 01770,
         Identity{kRender, kRender, {kGroupVfx}}, 0666},
    };
    for (const auto &kernel : kKernels)
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(kernel.name) + ", " + row.name);
            const TempDir dir;
            fs::permissions(dir.path(), fs::perms(0755));
            const fs::path folder = dir / "shared", path = folder / "shot.exr";
            fs::create_directory(folder);
            ASSERT_EQ(::chown(folder.c_str(), 0, kGroupVfx), 0);
            ASSERT_EQ(::chmod(folder.c_str(), row.folderMode), 0);
            writeText(path, "earlier");
            ASSERT_EQ(::chown(path.c_str(), kArtist, kArtist), 0);
            ASSERT_EQ(::chmod(path.c_str(), row.fileMode), 0);
            const ChildRun run = runInChild(
                [&] {
                    const std::string failure = kernel.prepare ? kernel.prepare() : "";
                    if (!failure.empty())
                        return failure;
                    const int plain = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
                    return std::string(plain < 0 ? std::strerror(errno) : "opened") + " | " +
                           replacingOutcome(path);
                },
                row.writer);
            if (run.report.starts_with("cannot filter"))
                GTEST_SKIP() << run.report;
            EXPECT_EQ(run.report, std::string(std::strerror(EACCES)) + " | " + std::to_string(EACCES) +
                                      " cannot write " + path.string() + ": " + std::strerror(EACCES));
            EXPECT_EQ(textOf(path), "earlier");
            EXPECT_EQ(namesIn(folder), std::set<std::string>{"shot.exr"});
        }
}

// Where protected_symlinks is on, a link another user planted in a sticky
// folder is followed as a plain `>` follows it: walked through to a folder
// (the kernel checks only a link that is the last part of a path), refused
// as the output itself.
TEST(ReplacingFileWalk, ALinkPlantedInAStickyFolderIsFollowedAsAPlainOpenFollowsIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to plant another user's link";
    const RaisedKernelSetting protectedSymlinks("/proc/sys/fs/protected_symlinks", 1);
    if (!protectedSymlinks.reason().empty())
        GTEST_SKIP() << protectedSymlinks.reason();
    const TempDir dir;
    const fs::path sticky = dir / "tmp", projects = dir / "projects";
    fs::create_directories(sticky);
    fs::create_directories(projects);
    fs::permissions(sticky, fs::perms(01777));
    writeText(projects / "earlier.exr", "earlier");
    writeText(projects / "planted.exr", "planted");
    fs::create_symlink(projects, sticky / "shots");
    fs::create_symlink(projects / "planted.exr", sticky / "out.exr");
    for (const char *link : {"shots", "out.exr"})
        ASSERT_EQ(::lchown((sticky / link).c_str(), kNobody, kNobody), 0);
    const struct {
        fs::path path;
        std::string outcome;
    } rows[] = {
        {sticky / "shots/new.exr", "replaced"},
        {sticky / "shots/earlier.exr", "replaced"},
        {sticky / "out.exr", std::to_string(EACCES) + " cannot write " + (sticky / "out.exr").string() + ": " +
                                 std::strerror(EACCES)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(replacingOutcome(row.path), row.outcome);
    }
    EXPECT_EQ(textOf(projects / "new.exr"), "new");
    EXPECT_EQ(textOf(projects / "earlier.exr"), "new");
    EXPECT_EQ(textOf(projects / "planted.exr"), "planted");
    EXPECT_EQ(namesIn(projects), (std::set<std::string>{"earlier.exr", "new.exr", "planted.exr"}));
}

} // namespace
