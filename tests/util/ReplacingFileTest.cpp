#include "Util/ReplacingFile.h"

#include "Util/NamedTemporaries.h"

#include "ChildRun.h"
#include "FolderNames.h"
#include "HideOwnDescriptorsInProc.h"
#include "ReplacingFileChecks.h"
#include "ReplacingFileSystemCallFilter.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdint>
#include <initializer_list>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using vexa::ReplacingFile;

class ReplacingFileTest : public testing::Test {
protected:
    TempDir dir;
};

// The names in folder, hidden ones with their random part shown as "*".
std::string namesShown(const fs::path &folder)
{
    constexpr std::size_t kRandomPart = 16;
    std::string shown;
    for (std::string name : namesIn(folder)) {
        if (name.starts_with('.') && name.size() > kRandomPart && name[name.size() - kRandomPart - 1] == '.')
            name.replace(name.size() - kRandomPart, kRandomPart, "*");
        shown += (shown.empty() ? "" : " ") + name;
    }
    return shown;
}

// Until the commit the new file has no name where the file system and /proc
// let it be named later; elsewhere it is hidden beside the path. A file
// system without unnamed files answers O_TMPFILE with EOPNOTSUPP, or (older
// kernels and some file systems) with EISDIR or EINVAL. A kernel without
// openat2 opens the earlier file all the same.
TEST_F(ReplacingFileTest, ThePathChangesOnlyOnCommit)
{
    const auto withoutUnnamedFiles = [](int error) { return [error] { return refuseUnnamedFiles(error); }; };
    const struct {
        const char *name;
        std::function<std::string()> prepare;
        const char *namesBeforeCommit;
    } rows[] = {
        {"unnamed", {}, "look.cube"},
        {"unnamed, without openat2", [] { return refuseSystemCall(SYS_openat2, ENOSYS); }, "look.cube"},
        {"hidden, where /proc cannot name it", hideOwnDescriptorsInProc, ".look.cube.* look.cube"},
        {"hidden, without unnamed files (EOPNOTSUPP)", withoutUnnamedFiles(EOPNOTSUPP), ".look.cube.* look.cube"},
        {"hidden, without unnamed files (EISDIR)", withoutUnnamedFiles(EISDIR), ".look.cube.* look.cube"},
        {"hidden, without unnamed files (EINVAL)", withoutUnnamedFiles(EINVAL), ".look.cube.* look.cube"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path path = dir / "look.cube";
        writeText(path, "earlier");
        const ChildRun run = runInChild([&] {
            const std::string failure = row.prepare ? row.prepare() : "";
            if (!failure.empty())
                return failure;
            ReplacingFile file(path);
            file.write("new content");
            const std::string before = textOf(path) + " | " + namesShown(dir.path());
            file.commit();
            return before + "\n" + textOf(path) + " | " + namesShown(dir.path());
        });
        if (run.report.starts_with("cannot hide") || run.report.starts_with("cannot filter"))
            GTEST_SKIP() << run.report << " (needs root)";
        EXPECT_EQ(run.report, std::string("earlier | ") + row.namesBeforeCommit + "\nnew content | look.cube");
    }
}

// Without a commit, as after a write that threw, the path is as it was.
TEST_F(ReplacingFileTest, AFileNeverCommittedLeavesNothing)
{
    const fs::path earlier = dir / "earlier.cube", fresh = dir / "fresh.cube";
    writeText(earlier, "earlier");
    for (const fs::path &path : {earlier, fresh}) {
        SCOPED_TRACE(path);
        ReplacingFile file(path);
        file.write("part of it");
    }
    EXPECT_EQ(textOf(earlier), "earlier");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"earlier.cube"});
}

TEST_F(ReplacingFileTest, PathsThatCannotTakeAFile)
{
    struct Row {
        fs::path path;
        std::errc error;
    };
    const Row rows[] = {
        {"", std::errc::no_such_file_or_directory},
        {dir / "missing/look.cube", std::errc::no_such_file_or_directory},
        {dir.path(), std::errc::is_a_directory},
        {dir.path() / "", std::errc::is_a_directory},
        {dir / "missing/", std::errc::is_a_directory},
        {dir / std::string(256, 'n'), std::errc::filename_too_long},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(openingError(row.path), row.error);
    }
    EXPECT_TRUE(namesIn(dir.path()).empty());
    std::string hidden = ".";
    hidden += dir.path().filename().string();
    for (const std::string &name : namesIn(dir.path().parent_path()))
        EXPECT_THAT(name, testing::Not(testing::StartsWith(hidden))) << "left next to the folder";
}

// ".." steps out of the folder before it, as the kernel takes it: a path
// through a folder that is not there, or through a file, names nothing, and
// no file is written where the names left after a lexical ".." would lead.
TEST_F(ReplacingFileTest, AFolderThroughWhichNoPathLeadsIsRefused)
{
    const fs::path file = dir / "plain/file.exr";
    fs::create_directories(file.parent_path());
    writeText(file, "earlier");
    fs::create_symlink("missing/../look.cube", dir / "plain/link.cube");
    const struct {
        fs::path path;
        std::errc error;
    } rows[] = {
        {dir / "missing/../look.cube", std::errc::no_such_file_or_directory},
        {file / "../look.cube", std::errc::not_a_directory},
        {dir / "plain/link.cube", std::errc::no_such_file_or_directory},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(openingError(row.path), row.error);
    }
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"plain"});
    EXPECT_EQ(namesIn(dir / "plain"), (std::set<std::string>{"file.exr", "link.cube"}));
    EXPECT_EQ(textOf(file), "earlier");
}

// The fresh name of a long one must not be longer than a name can be.
TEST_F(ReplacingFileTest, NamesUpToTheLongestAreReplaced)
{
    for (const std::size_t length : {238u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const fs::path path = dir / std::string(length, 'n');
        writeText(path, "earlier");
        ReplacingFile file(path);
        file.write("new content");
        EXPECT_EQ(textOf(path), "earlier");
        file.commit();
        EXPECT_EQ(textOf(path), "new content");
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{path.filename().string()});
        fs::remove(path);
    }
}

// A name in the current folder: an error names that folder, and a file there
// is replaced. As user nobody, who may not write in the test's folder but in
// one it owns.
TEST_F(ReplacingFileTest, ANameInTheCurrentFolder)
{
    const fs::path own = dir / "own";
    fs::permissions(dir.path(), fs::perms(0755));
    fs::create_directory(own);
    ASSERT_EQ(::chown(own.c_str(), kNobody, kNobody), 0);
    const ChildRun run = runInChild(
        [&] {
            std::string report;
            for (const fs::path &folder : {dir.path(), own})
                report += (::chdir(folder.c_str()) == 0 ? replacingOutcome("look.cube") : "cannot enter") + "\n";
            return report;
        },
        kNobodyIdentity);
    if (run.exitCode == kCannotTakeIdentity)
        GTEST_SKIP() << "cannot become user nobody, and root may write in any folder";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report, std::to_string(EACCES) + " cannot create a file in " + dir.path().string() +
                              ": Permission denied\nreplaced\n");
    EXPECT_EQ(textOf(own / "look.cube"), "new");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"own"});
}

// A link at the path stays a link; the file it names gets the new content,
// and is made if it is not there yet. A link may lead through another.
TEST_F(ReplacingFileTest, ALinkKeepsPointingAtTheReplacedFile)
{
    const struct {
        const char *name;
        bool absolute; // whether the link names its target by an absolute path
        bool targetExists;
        bool chained; // whether it leads there through a second link
    } rows[] = {
        {"to a file", false, true, false},
        {"to a file not made yet", false, false, false},
        {"absolute, to a file not made yet", true, false, false},
        {"through a second link, to a file", false, true, true},
        {"through a second link, to a file not made yet", true, false, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path folder = dir / row.name;
        fs::create_directories(folder / "shared");
        const fs::path target = folder / "shared/look.cube", link = folder / "look.cube",
                       step = folder / "shared/step.cube";
        if (row.targetExists)
            writeText(target, "earlier");
        // A relative link names its target from its own folder.
        if (row.chained)
            fs::create_symlink(row.absolute ? target : fs::path("look.cube"), step);
        fs::create_symlink(row.chained ? fs::path("shared/step.cube")
                           : row.absolute ? target
                                          : fs::path("shared/look.cube"),
                           link);
        ReplacingFile file(link);
        file.write("new");
        file.commit();
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(textOf(target), "new");
        EXPECT_EQ(namesIn(folder), (std::set<std::string>{"look.cube", "shared"}));
        const std::set<std::string> shared =
            row.chained ? std::set<std::string>{"look.cube", "step.cube"} : std::set<std::string>{"look.cube"};
        EXPECT_EQ(namesIn(folder / "shared"), shared);
    }
}

// A file made through a link to nothing (a write through the link makes it)
// is removed when it is not committed, also where /proc cannot say where the
// link led; the link stays.
TEST_F(ReplacingFileTest, AFileMadeThroughALinkIsRemovedUnlessCommitted)
{
    const struct {
        const char *name;
        std::function<std::string()> prepare;
    } rows[] = {
        {"found by its descriptor", {}},
        {"found by the path, where /proc cannot name it", hideOwnDescriptorsInProc},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path folder = dir / row.name, link = folder / "look.cube";
        fs::create_directories(folder / "shared");
        fs::create_symlink("shared/look.cube", link);
        const ChildRun run = runInChild([&] {
            const std::string failure = row.prepare ? row.prepare() : "";
            if (!failure.empty())
                return failure;
            {
                ReplacingFile file(link);
                file.write("part of it");
                if (namesIn(folder / "shared") != std::set<std::string>{"look.cube"})
                    return std::string("the file was not made at the start");
            }
            return std::string("abandoned");
        });
        if (run.report.starts_with("cannot hide"))
            GTEST_SKIP() << run.report << " (needs root)";
        EXPECT_EQ(run.report, "abandoned");
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_TRUE(namesIn(folder / "shared").empty());
    }
}

// Links that lead back to themselves never reach a file.
TEST_F(ReplacingFileTest, LinksInACircleAreRefused)
{
    fs::create_symlink("there.cube", dir / "here.cube");
    fs::create_symlink("here.cube", dir / "there.cube");
    EXPECT_EQ(replacingOutcome(dir / "here.cube"),
              std::to_string(ELOOP) + " cannot resolve " + (dir / "here.cube").string() +
                  ": Too many levels of symbolic links");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"here.cube", "there.cube"}));
}

TEST_F(ReplacingFileTest, TheReplacedFileKeepsItsPermissions)
{
    const fs::path path = dir / "look.cube";
    writeText(path, "earlier");
    fs::permissions(path, fs::perms(0751));
    ReplacingFile file(path);
    file.write("new");
    file.commit();
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0751));
}

// A file made read-only is refused like a direct write would be, even though
// its folder would let it be renamed over.
TEST_F(ReplacingFileTest, AReadOnlyFileIsRefusedAndKept)
{
    const fs::path own = dir / "own", path = own / "look.cube";
    fs::permissions(dir.path(), fs::perms(0755));
    fs::create_directory(own);
    writeText(path, "earlier");
    fs::permissions(path, fs::perms(0444));
    ASSERT_EQ(::chown(own.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown(path.c_str(), kNobody, kNobody), 0);
    const ChildRun run = runInChild([&] { return replacingOutcome(path); }, kNobodyIdentity);
    if (run.exitCode == kCannotTakeIdentity)
        GTEST_SKIP() << "cannot become user nobody, and root writes any file";
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report, std::to_string(EACCES) + " cannot write " + path.string() + ": Permission denied");
    EXPECT_EQ(textOf(path), "earlier");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0444));
    EXPECT_EQ(namesIn(own), std::set<std::string>{"look.cube"});
}

// A pipe cannot be replaced: what is written goes through it, and it stays.
TEST_F(ReplacingFileTest, APipeIsWrittenThrough)
{
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    {
        ReplacingFile file(fifo);
        file.write("through");
        file.commit();
    }
    char buffer[16] = {};
    EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
    ::close(reader);
    EXPECT_EQ(std::string(buffer), "through");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"pipe"});
}

// Nobody reads the pipe: the open fails at once instead of waiting for a
// reader forever (the child's alarm ends it should it wait).
TEST_F(ReplacingFileTest, APipeNobodyReadsIsAnError)
{
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ChildRun run = runInChild([&] { return replacingOutcome(fifo); });
    ASSERT_NE(run.signal, SIGALRM) << "the open waited for a reader";
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.report, std::to_string(ENXIO) + " cannot open " + fifo.string() + ": No such device or address");
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"pipe"});
}

// A writer killed before its commit leaves the earlier file, and nothing
// beside it where the new file had no name yet.
TEST_F(ReplacingFileTest, AKilledWriterLeavesNothing)
{
    const fs::path path = dir / "frame.exr";
    writeText(path, "earlier");
    const ChildRun run = runInChild([&] {
        ReplacingFile file(path);
        file.write(std::string(std::size_t{1} << 20, 'x'));
        ::raise(SIGKILL);
        return std::string("not killed");
    });
    EXPECT_EQ(run.signal, SIGKILL) << run.report;
    EXPECT_EQ(textOf(path), "earlier");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"frame.exr"});
}

constexpr gid_t kGroupVfx = 4242;
constexpr uid_t kArtist = 4201, kRender = 4202;

// In a shared folder the file replaced keeps its owner, group, extended
// attributes and mode bits. A writer that cannot give the new file exactly
// the owner, group and mode (another user's file, a group the writer is not
// in) writes the file in place, as a direct write would: a set-id bit then
// goes as the kernel takes it off on such a write.
TEST_F(ReplacingFileTest, TheReplacedFileKeepsItsOwnersAndAttributes)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make another user's file and to write as other users";
    const struct {
        const char *name;
        std::optional<Identity> writer;
        mode_t mode;
        mode_t keptMode;
        bool renamed;
    } rows[] = {
        {"root keeps all", std::nullopt, 06775, 06775, true},
        {"the owner in the group keeps all but the set-id bits its write clears",
         Identity{kArtist, kArtist, {kGroupVfx}}, 06775, 0775, true},
        {"the owner outside the group writes in place", Identity{kArtist, kArtist, {}}, 0640, 0640, false},
        {"a member of the group writes in place", Identity{kRender, kRender, {kGroupVfx}}, 0664, 0664, false},
        {"anybody else writes in place", Identity{kRender, kRender, {}}, 0666, 0666, false},
        {"a member of the group keeps no set-id bit", Identity{kRender, kRender, {kGroupVfx}}, 06777, 0777, false},
        {"anybody else keeps no set-id bit", Identity{kRender, kRender, {}}, 06777, 0777, false},
    };
    fs::permissions(dir.path(), fs::perms(0755));
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path folder = dir / row.name, path = folder / "shot.exr";
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), 0, kGroupVfx), 0);
        fs::permissions(folder, fs::perms(0777));
        writeText(path, "earlier");
        ASSERT_EQ(::chown(path.c_str(), kArtist, kGroupVfx), 0);
        ASSERT_EQ(::chmod(path.c_str(), row.mode), 0);
        if (::setxattr(path.c_str(), "user.shot", "sh010", 5, 0) != 0)
            GTEST_SKIP() << "the file system of " << dir.path() << " keeps no user attributes: " << std::strerror(errno);
        const ino_t before = fileNumberOf(path);
        const ChildRun run = runInChild([&] { return replacingOutcome(path); }, row.writer);
        ASSERT_EQ(run.report, "replaced");
        struct stat status {};
        ASSERT_EQ(::stat(path.c_str(), &status), 0);
        EXPECT_EQ(status.st_ino != before, row.renamed);
        EXPECT_EQ(status.st_uid, kArtist);
        EXPECT_EQ(status.st_gid, kGroupVfx);
        EXPECT_EQ(status.st_mode & 07777, row.keptMode);
        char shot[16] = {};
        EXPECT_EQ(::getxattr(path.c_str(), "user.shot", shot, sizeof shot), 5) << std::strerror(errno);
        EXPECT_EQ(std::string(shot), "sh010");
        EXPECT_EQ(textOf(path), "new");
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"shot.exr"});
    }
}

// Until it has the old file's mode, the new content of a private file is its
// writer's alone, also where it waits under a hidden name on shared storage.
TEST_F(ReplacingFileTest, TheNewContentOfAPrivateFileIsNobodyElsesToRead)
{
    const fs::path path = dir / "shot.exr";
    writeText(path, "earlier");
    fs::permissions(path, fs::perms(0640));
    const ChildRun run = runInChild([&] {
        const std::string failure = hideOwnDescriptorsInProc();
        if (!failure.empty())
            return failure;
        ::umask(022);
        ReplacingFile file(path);
        file.write("new");
        for (const std::string &name : namesIn(dir.path())) {
            struct stat status {};
            if (name != "shot.exr" && ::stat((dir / name).c_str(), &status) == 0)
                return (std::ostringstream() << "hidden file mode " << std::oct << (status.st_mode & 0777)).str();
        }
        return std::string("no hidden file");
    });
    if (run.report.starts_with("cannot hide"))
        GTEST_SKIP() << run.report << " (needs root)";
    EXPECT_EQ(run.report, "hidden file mode 600");
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
}

// A folder's default ACL gives each new file in it an access ACL; the file
// replaced had none, so its replacement grants no one more than it did. Its
// other attributes are kept (on SELinux every file has one).
TEST_F(ReplacingFileTest, AFoldersDefaultAclGrantsNothingTheReplacedFileDidNot)
{
    const std::string grant = accessList({{kUserOwner, 6, kUndefined},
                                          {kUser, 6, kNobody},
                                          {kGroupOwner, 4, kUndefined},
                                          {kMask, 6, kUndefined},
                                          {kOthers, 0, kUndefined}});
    if (::setxattr(dir.path().c_str(), "system.posix_acl_default", grant.data(), grant.size(), 0) != 0)
        GTEST_SKIP() << "the file system of " << dir.path() << " keeps no ACLs: " << std::strerror(errno);
    const fs::path path = dir / "shot.exr";
    writeText(path, "earlier");
    ASSERT_EQ(::removexattr(path.c_str(), "system.posix_acl_access"), 0) << std::strerror(errno);
    ASSERT_EQ(::setxattr(path.c_str(), "user.shot", "sh010", 5, 0), 0) << std::strerror(errno);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    EXPECT_EQ(replacingOutcome(path), "replaced");
    EXPECT_EQ(::getxattr(path.c_str(), "system.posix_acl_access", nullptr, 0), -1);
    EXPECT_EQ(errno, ENODATA) << "the new file has an access ACL";
    EXPECT_EQ(::getxattr(path.c_str(), "user.shot", nullptr, 0), 5) << std::strerror(errno);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0640));
}

// A file's capabilities vouch for its earlier bytes: the kernel drops them
// on any write, and the replacement does not take them over either; its
// other attributes it keeps.
TEST_F(ReplacingFileTest, CapabilitiesAreNotKept)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file capabilities";
    const fs::path path = dir / "tool";
    writeText(path, "earlier");
    ASSERT_EQ(::chmod(path.c_str(), 0755), 0);
    // Revision 2, CAP_NET_BIND_SERVICE permitted.
    const std::uint32_t capability[5] = {0x02000000, 1u << 10, 0, 0, 0};
    if (::setxattr(path.c_str(), "security.capability", capability, sizeof capability, 0) != 0 ||
        ::setxattr(path.c_str(), "user.shot", "sh010", 5, 0) != 0)
        GTEST_SKIP() << "the file system of " << dir.path() << " keeps no capabilities: " << std::strerror(errno);
    EXPECT_EQ(replacingOutcome(path), "replaced");
    EXPECT_EQ(textOf(path), "new");
    EXPECT_EQ(::getxattr(path.c_str(), "security.capability", nullptr, 0), -1) << "the capability was kept";
    EXPECT_EQ(errno, ENODATA);
    EXPECT_EQ(::getxattr(path.c_str(), "user.shot", nullptr, 0), 5) << std::strerror(errno);
    EXPECT_EQ(fs::status(path).permissions(), fs::perms(0755));
}

// Another user's file in a sticky folder may be written but not renamed
// over: it is written in place, and only once the new content is whole. The
// content waits in the folder, or elsewhere where the folder takes no file
// from the writer. Root, who may rename over it and give the new file its
// owner, replaces it.
TEST_F(ReplacingFileTest, AnotherUsersFileInAStickyFolderIsWrittenInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make another user's file and to write as another user";
    fs::permissions(dir.path(), fs::perms(0755));
    const struct {
        const char *name;
        fs::perms folderMode;
        std::optional<Identity> writer;
        bool renamed;
    } rows[] = {
        {"another user, a folder it may write", fs::perms(01777), Identity{kRender, kRender, {}}, false},
        {"another user, a folder it may not write", fs::perms(01755), Identity{kRender, kRender, {}}, false},
        {"root", fs::perms(01777), std::nullopt, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path folder = dir / row.name, path = folder / "frame.exr";
        fs::create_directory(folder);
        ASSERT_EQ(::chown(folder.c_str(), kArtist, kArtist), 0);
        fs::permissions(folder, row.folderMode);
        ASSERT_TRUE(writeAnybodysFile(path, "earlier, longer content"));
        const ino_t before = fileNumberOf(path);
        const ChildRun run = runInChild(
            [&] {
                ReplacingFile file(path);
                file.write("new");
                const std::string untouched = textOf(path) + " | " + namesShown(folder);
                file.commit();
                return untouched + "\n" + textOf(path);
            },
            row.writer);
        EXPECT_EQ(run.report, "earlier, longer content | frame.exr\nnew");
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino != before, row.renamed);
        EXPECT_EQ(after.st_uid, kNobody);
        EXPECT_EQ(after.st_gid, kNobody);
        EXPECT_EQ(after.st_mode & 07777, 0666u);
        EXPECT_EQ(namesIn(folder), std::set<std::string>{"frame.exr"});
    }
}

// A stop signal's handler removes what the replacements under way made:
// the hidden new file (where /proc cannot name an unnamed one), also after
// many replacements in the process, and a file made through a link to
// nothing.
TEST_F(ReplacingFileTest, AStopSignalFindsWhatTheReplacementsUnderWayMade)
{
    // More replacements before than NamedTemporaries has places.
    constexpr int kReplacementsBefore = 20;
    const fs::path path = dir / "frame.exr", link = dir / "link.exr";
    writeText(path, "earlier");
    fs::create_symlink("made.exr", link);
    const ChildRun run = runInChild([&] {
        const std::string failure = hideOwnDescriptorsInProc();
        if (!failure.empty())
            return failure;
        for (int replacement = 0; replacement < kReplacementsBefore; ++replacement) {
            ReplacingFile file(path);
            file.write("frame " + std::to_string(replacement));
            // Every other one is committed, the others abandoned.
            if (replacement % 2 == 0)
                file.commit();
        }
        ReplacingFile file(path), made(link);
        file.write("part of a frame");
        made.write("part of a frame");
        const std::string whileWriting = namesShown(dir.path());
        // As a stop signal's handler does.
        vexa::removeNamedTemporaries();
        return whileWriting + "\n" + namesShown(dir.path());
    });
    if (run.report.starts_with("cannot hide"))
        GTEST_SKIP() << run.report << " (needs root)";
    EXPECT_EQ(run.report, ".frame.exr.* frame.exr link.exr made.exr\nframe.exr link.exr");
    EXPECT_EQ(textOf(path), "frame " + std::to_string(kReplacementsBefore - 2));
}

// A stop signal's handler, or a writer that gives up, removes only the file
// this writer made: where another took its name since, that stays. So for a
// file made through a link to nothing whose name a second render into the
// same link took with its finished frame, or into which another user's
// render wrote its finished frame in place (a file of the first's that the
// second may write, as a shared group's umask leaves it, but not give to
// the first's owner), and for a hidden new file (where /proc cannot name an
// unnamed one) whose name another file took.
TEST_F(ReplacingFileTest, OnlyTheFileMadeIsRemoved)
{
    const struct {
        const char *name;
        fs::path output; // in the row's folder
        // Puts a finished file at the name of what the writer made; where.
        std::function<fs::path(const fs::path &folder)> takeTheName;
    } made[] = {
        {"a file made through a link, taken by a second render", "out.exr",
         [](const fs::path &folder) {
             ReplacingFile second(folder / "out.exr");
             second.write("finished");
             second.commit();
             return folder / "shots/final.exr";
         }},
        {"a file made through a link, written in place by another user's render", "out.exr",
         [](const fs::path &folder) {
             fs::permissions(folder / "shots/final.exr", fs::perms(0666));
             const ChildRun second = runInChild(
                 [&] {
                     ReplacingFile file(folder / "out.exr");
                     file.write("finished");
                     return commitOutcome(file);
                 },
                 kNobodyIdentity);
             if (second.report != "replaced")
                 throw std::runtime_error("the second render: " + second.report);
             return folder / "shots/final.exr";
         }},
        {"a hidden new file, taken by another file", "frame.exr",
         [](const fs::path &folder) {
             fs::path hidden;
             for (const std::string &name : namesIn(folder))
                 if (name.starts_with(".frame.exr."))
                     hidden = folder / name;
             writeText(folder / "other", "finished");
             fs::rename(folder / "other", hidden);
             return hidden;
         }},
    };
    const struct {
        const char *name;
        bool stopped;
    } ends[] = {{"stopped", true}, {"given up", false}};
    // The second user passes through the test's folder.
    fs::permissions(dir.path(), fs::perms(0755));
    for (const auto &row : made)
        for (const auto &end : ends) {
            SCOPED_TRACE(std::string(row.name) + ", " + end.name);
            const fs::path folder = dir / (std::string(row.name) + ", " + end.name);
            fs::create_directories(folder / "shots");
            fs::create_symlink("shots/final.exr", folder / "out.exr");
            writeText(folder / "frame.exr", "earlier");
            const ChildRun run = runInChild([&] {
                const std::string failure = hideOwnDescriptorsInProc();
                if (!failure.empty())
                    return failure;
                std::optional<ReplacingFile> first(folder / row.output);
                first->write("part of a frame");
                const fs::path taken = row.takeTheName(folder);
                if (end.stopped)
                    vexa::removeNamedTemporaries();
                else
                    first.reset();
                return fs::exists(taken) ? textOf(taken) : "gone";
            });
            if (run.report.starts_with("cannot hide"))
                GTEST_SKIP() << run.report << " (needs root)";
            EXPECT_EQ(run.report, "finished");
        }
}

} // namespace
