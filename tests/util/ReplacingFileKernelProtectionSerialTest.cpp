#include "Util/ReplacingFile.h"

#include "ChildRun.h"
#include "FolderNames.h"
#include "RaisedKernelSetting.h"
#include "ReplacingFileChecks.h"
#include "ReplacingFileSystemCallFilter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <set>
#include <string>

// The kernel's protections of sticky folders, which a plain `>` meets. Each
// test raises one for the machine while it runs: ctest runs them alone
// (RUN_SERIAL), so that no other test meets it.

namespace {

namespace fs = std::filesystem;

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
