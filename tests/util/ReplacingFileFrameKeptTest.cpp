#include "Util/ReplacingFile.h"

#include "ChildRun.h"
#include "FolderNames.h"
#include "ReplacingFileChecks.h"
#include "ReplacingFileSystemCallFilter.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using vexa::ReplacingFile;

constexpr uid_t kRender = 4202;

// A file mounted over the output's name (one file of a container's volume)
// cannot be renamed over: it is written in place, as was decided before the
// work, rather than the frame being thrown away at the end.
TEST(ReplacingFileFrameKept, AFileMountedOverThePathIsWrittenInPlace)
{
    const TempDir dir;
    const fs::path volume = dir / "volume.exr", path = dir / "shot.exr";
    writeText(volume, "earlier");
    writeText(path, "under the mount");
    const ChildRun run = runInChild([&] {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(volume.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) != 0)
            return std::string("cannot mount a file: ") + std::strerror(errno);
        ReplacingFile file(path);
        file.write("new");
        const std::string during = textOf(path) + " | " + std::to_string(namesIn(dir.path()).size());
        file.commit();
        return during + "\n" + textOf(path);
    });
    if (run.report.starts_with("cannot mount"))
        GTEST_SKIP() << run.report << " (needs root)";
    EXPECT_EQ(run.report, "earlier | 2\nnew");
    EXPECT_EQ(textOf(volume), "new");
    EXPECT_EQ(textOf(path), "under the mount");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"shot.exr", "volume.exr"}));
}

// Sets or clears a flag of path (FS_APPEND_FL, FS_IMMUTABLE_FL); the error,
// or 0.
int setFileFlag(const fs::path &path, int flag, bool on)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    int flags = 0;
    const bool done = fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                      ::ioctl(fd, FS_IOC_SETFLAGS, &(flags = on ? flags | flag : flags & ~flag)) == 0;
    const int error = done ? 0 : errno;
    if (fd >= 0)
        ::close(fd);
    return error;
}

// An append-only file or folder takes no replacement: it is refused before
// the work, and nothing is left in it.
TEST(ReplacingFileFrameKept, AnAppendOnlyFileOrFolderIsRefusedBeforeTheWork)
{
    const TempDir dir;
    const struct {
        const char *name;
        const char *appendOnly; // in the row's folder; "." for the folder
        const char *output;
    } rows[] = {
        {"an append-only file", "shot.exr", "shot.exr"},
        {"a file in an append-only folder", ".", "shot.exr"},
        {"a new file in an append-only folder", ".", "new.exr"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path folder = dir / row.name, path = folder / row.output;
        fs::create_directory(folder);
        writeText(folder / "shot.exr", "earlier");
        if (const int error = setFileFlag(folder / row.appendOnly, FS_APPEND_FL, true))
            GTEST_SKIP() << "the file system of " << dir.path() << " has no append-only files: " << std::strerror(error);
        const std::string outcome = replacingOutcome(path);
        ASSERT_EQ(setFileFlag(folder / row.appendOnly, FS_APPEND_FL, false), 0);
        const std::string appendOnly =
            std::string(row.appendOnly) == "." ? "its folder " + folder.string() : path.string();
        EXPECT_EQ(outcome, std::to_string(EPERM) + " " + appendOnly + " is append-only: " + std::strerror(EPERM));
        EXPECT_EQ(textOf(folder / "shot.exr"), "earlier");
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"shot.exr"});
    }
}

// A writable file in an immutable folder, which takes no new file, is
// written as a plain `>` writes it: in place.
TEST(ReplacingFileFrameKept, AFileInAnImmutableFolderIsWrittenInPlace)
{
    const TempDir dir;
    const fs::path folder = dir / "frozen", path = folder / "shot.exr";
    fs::create_directory(folder);
    writeText(path, "earlier, longer content");
    const ino_t before = fileNumberOf(path);
    if (const int error = setFileFlag(folder, FS_IMMUTABLE_FL, true))
        GTEST_SKIP() << "the file system of " << dir.path() << " has no immutable folders: " << std::strerror(error);
    const std::string outcome = replacingOutcome(path);
    ASSERT_EQ(setFileFlag(folder, FS_IMMUTABLE_FL, false), 0);
    EXPECT_EQ(outcome, "replaced");
    EXPECT_EQ(textOf(path), "new");
    EXPECT_EQ(fileNumberOf(path), before);
    EXPECT_EQ(namesIn(folder), std::set<std::string>{"shot.exr"});
}

// Where the earlier file is moved to during the work, to keep it.
constexpr const char *kMovedAside = "kept.exr";

// What the new file keeps is taken from the earlier file as it is at the
// commit, not as it was at the start: a change during the work is kept, and
// a file removed meanwhile still has its frame put at the path. A file moved
// aside meanwhile keeps what it held, and the frame still goes to the path,
// as a direct write would put it now.
TEST(ReplacingFileFrameKept, TheEarlierFileIsTakenAsItIsAtTheCommit)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to write as another user";
    const auto moveAside = [](const fs::path &path) { fs::rename(path, path.parent_path() / kMovedAside); };
    const struct {
        const char *name;
        std::optional<Identity> writer; // another user's file is written in place
        mode_t earlierMode;
        std::function<void(const fs::path &)> duringTheWork;
        mode_t mode;
        uid_t owner;
        bool movedAside = false;
    } rows[] = {
        {"removed", std::nullopt, 0640, [](const fs::path &path) { fs::remove(path); }, 0640, kNobody},
        {"made private", std::nullopt, 0640, [](const fs::path &path) { ::chmod(path.c_str(), 0600); }, 0600,
         kNobody},
        {"another user's, removed (made anew by the writer, without its group's permissions)",
         Identity{kRender, kRender, {}}, 0666, [](const fs::path &path) { fs::remove(path); }, 0606, kRender},
        {"moved aside", std::nullopt, 0640, moveAside, 0640, kNobody, true},
        {"another user's, moved aside (made anew by the writer, without its group's permissions)",
         Identity{kRender, kRender, {}}, 0666, moveAside, 0606, kRender, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const TempDir dir;
        fs::permissions(dir.path(), fs::perms(0777));
        const fs::path path = dir / "shot.exr";
        writeText(path, "earlier");
        ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
        ASSERT_EQ(::chmod(path.c_str(), row.earlierMode), 0);
        if (::setxattr(path.c_str(), "user.shot", "sh010", 5, 0) != 0)
            GTEST_SKIP() << "the file system of " << dir.path() << " keeps no user attributes: " << std::strerror(errno);
        const ChildRun run = runInChild(
            [&] {
                ::umask(022);
                ReplacingFile file(path);
                file.write("new");
                row.duringTheWork(path);
                file.commit();
                return std::string("replaced");
            },
            row.writer);
        EXPECT_EQ(run.report, "replaced");
        if (row.movedAside) {
            EXPECT_EQ(textOf(dir / kMovedAside), "earlier") << "the file moved aside was written over";
        }
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(textOf(path), "new");
        EXPECT_EQ(status.st_mode & 07777, row.mode);
        EXPECT_EQ(status.st_uid, row.owner);
        EXPECT_EQ(::getxattr(path.c_str(), "user.shot", nullptr, 0), 5) << std::strerror(errno);
        const std::set<std::string> namesAfter =
            row.movedAside ? std::set<std::string>{kMovedAside, "shot.exr"} : std::set<std::string>{"shot.exr"};
        EXPECT_EQ(namesIn(dir.path()), namesAfter);
    }
}

// A file written in place gets the new content only as the file opened at
// the start: where it was moved aside during the work and something else
// put at its name (a link to the writer's own private file, another user's
// file), the commit fails with the reason and writes into neither, and the
// file moved aside keeps what it held.
TEST(ReplacingFileFrameKept, WhatIsPutAtTheNameOfAFileWrittenInPlaceIsNotWritten)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make files of other users and to write as another user";
    const struct {
        const char *name;
        std::function<void(const fs::path &dir)> put;
        const char *readAtThePath;
        std::set<std::string> namesAfter;
    } rows[] = {
        {"a link to the writer's own file", [](const fs::path &dir) { fs::create_symlink("private", dir / "out.exr"); },
         "private", {kMovedAside, "out.exr", "private", "theirs"}},
        {"another user's file", [](const fs::path &dir) { fs::rename(dir / "theirs", dir / "out.exr"); }, "theirs",
         {kMovedAside, "out.exr", "private"}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const TempDir dir;
        fs::permissions(dir.path(), fs::perms(0777));
        const fs::path path = dir / "out.exr";
        ASSERT_TRUE(writeAnybodysFile(path, "earlier"));
        ASSERT_TRUE(writeAnybodysFile(dir / "theirs", "theirs"));
        writeText(dir / "private", "private");
        ASSERT_EQ(::chown((dir / "private").c_str(), kRender, kRender), 0);
        ASSERT_EQ(::chmod((dir / "private").c_str(), 0600), 0);
        const ChildRun run = runInChild(
            [&] {
                ReplacingFile file(path);
                file.write("new");
                fs::rename(path, dir / kMovedAside);
                row.put(dir.path());
                return commitOutcome(file);
            },
            Identity{kRender, kRender, {}});
        EXPECT_EQ(run.report, std::to_string(EEXIST) + " something else was put at " + path.string() +
                                  " while the new content was made: " + std::strerror(EEXIST));
        EXPECT_EQ(textOf(dir / kMovedAside), "earlier");
        EXPECT_EQ(textOf(dir / "private"), "private");
        EXPECT_EQ(textOf(path), row.readAtThePath);
        EXPECT_EQ(namesIn(dir.path()), row.namesAfter) << "left beside the file";
    }
}

// A file system that cannot set room aside for a file (a network or FUSE
// one without fallocate) still has a file written in place, longer or
// shorter than before, as a plain `>` would write it.
TEST(ReplacingFileFrameKept, AFileWrittenInPlaceWhereNoRoomCanBeSetAside)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make another user's file and to write as another user";
    for (const int error : {EOPNOTSUPP, ENOSYS})
        for (const char *earlier : {"earlier, longer content", "old"}) {
            SCOPED_TRACE(std::string(std::strerror(error)) + ", " + earlier);
            const TempDir dir;
            fs::permissions(dir.path(), fs::perms(0777));
            const fs::path path = dir / "out.exr";
            ASSERT_TRUE(writeAnybodysFile(path, earlier));
            const ino_t before = fileNumberOf(path);
            const ChildRun run = runInChild(
                [&] {
                    const std::string failure = refuseSystemCall(SYS_fallocate, error);
                    if (!failure.empty())
                        return failure;
                    vexa::ReplacingFile file(path);
                    file.write("new content");
                    return commitOutcome(file);
                },
                Identity{kRender, kRender, {}});
            if (run.report.starts_with("cannot filter"))
                GTEST_SKIP() << run.report;
            EXPECT_EQ(run.report, "replaced");
            EXPECT_EQ(textOf(path), "new content");
            EXPECT_EQ(fileNumberOf(path), before) << "not written in place";
        }
}

} // namespace
