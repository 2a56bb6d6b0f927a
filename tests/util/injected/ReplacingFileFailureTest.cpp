#include "InjectedFailures.h"

#include "ChildRun.h"
#include "FolderNames.h"
#include "HideOwnDescriptorsInProc.h"
#include "ReplacingFileChecks.h"
#include "TempDir.h"

#include "Util/ReplacingFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

// A folder put where the file was after the writer started: the rename over
// it fails, as on a shared folder where someone else did that.
constexpr const char *kFolderAtThePath = "a folder at the path";

// Each failure throws and keeps the earlier file, leaving nothing beside it,
// whether the new file was unnamed until the commit or a hidden one; what a
// file system cannot do, or what need not be done, fails nothing.
TEST(ReplacingFileFailureTest, FailuresAtTheCommit)
{
    const struct {
        const char *call; // the failing call, or kFolderAtThePath
        int error;
        mode_t earlierMode; // a replacement is made 0600
        const char *outcome;
    } rows[] = {
        {"fsync", EIO, 0600, "5 cannot flush "},
        {"close", EIO, 0600, "5 cannot close "},
        {"close", EINTR, 0600, "4 cannot close "},
        {kFolderAtThePath, 0, 0600, "21 cannot rename "},
        {"fchmod", EIO, 0644, "5 cannot set the permissions of "},
        {"fchmod", ENOSYS, 0644, "replaced"},
        {"fchmod", EOPNOTSUPP, 0644, "replaced"},
        {"fchmod", EIO, 0600, "replaced"},
    };
    for (const bool named : {false, true}) {
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(named ? "named" : "unnamed") + ", " + row.call +
                         (row.error ? std::string(": ") + std::strerror(row.error) : ""));
            const TempDir dir;
            const fs::path path = dir / "frame.exr";
            writeText(path, "earlier");
            fs::permissions(path, fs::perms(row.earlierMode));
            const ChildRun run = runInChild([&] {
                const std::string failure = named ? hideOwnDescriptorsInProc() : "";
                if (!failure.empty())
                    return failure;
                ::umask(022);
                vexa::ReplacingFile file(path);
                file.write("new");
                if (row.call == kFolderAtThePath) {
                    fs::remove(path);
                    fs::create_directory(path);
                    writeText(path / "kept", "earlier");
                } else {
                    injectFailure(row.call, row.error);
                }
                return commitOutcome(file);
            });
            if (run.report.starts_with("cannot hide"))
                GTEST_SKIP() << run.report << " (needs root)";
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_THAT(run.report, testing::StartsWith(row.outcome));
            EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"frame.exr"}) << "left beside the file";
            const bool replaced = std::string(row.outcome) == "replaced";
            if (row.call == kFolderAtThePath)
                EXPECT_EQ(textOf(path / "kept"), "earlier");
            else
                EXPECT_EQ(textOf(path), replaced ? "new" : "earlier");
        }
    }
}

constexpr uid_t kRender = 4202;

// The two ways a commit fails once the bytes are written.
constexpr struct {
    const char *call;
    int error;
    const char *outcome;
} kCommitFailures[] = {
    {"fsync", EIO, "5 cannot flush "},
    {"close", EIO, "5 cannot close "},
};

// Another user's file is written in place: a failure to flush or to close
// it is the commit's failure, not lost. The copy was made, so the file may
// be partly written; nothing is left beside it.
TEST(ReplacingFileFailureTest, FailuresAtTheCommitInPlace)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make another user's file and to write as another user";
    for (const auto &row : kCommitFailures) {
        SCOPED_TRACE(std::string(row.call) + ": " + std::strerror(row.error));
        const TempDir dir;
        fs::permissions(dir.path(), fs::perms(0777));
        const fs::path path = dir / "frame.exr";
        ASSERT_TRUE(writeAnybodysFile(path, "earlier"));
        const ino_t before = fileNumberOf(path);
        const ChildRun run = runInChild(
            [&] {
                vexa::ReplacingFile file(path);
                file.write("new");
                injectFailure(row.call, row.error);
                return commitOutcome(file);
            },
            Identity{kRender, kRender, {}});
        EXPECT_THAT(run.report, testing::StartsWith(row.outcome));
        EXPECT_EQ(fileNumberOf(path), before) << "not written in place";
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"frame.exr"}) << "left beside the file";
    }
}

// A file made through a link to nothing is removed again when the commit
// fails, whichever call fails: a failed close gives the descriptor up too.
TEST(ReplacingFileFailureTest, AFileMadeThroughALinkIsRemovedWhenTheCommitFails)
{
    for (const auto &row : kCommitFailures) {
        SCOPED_TRACE(std::string(row.call) + ": " + std::strerror(row.error));
        const TempDir dir;
        const fs::path link = dir / "link.exr";
        fs::create_symlink("made.exr", link);
        const ChildRun run = runInChild([&] {
            vexa::ReplacingFile file(link);
            file.write("new");
            injectFailure(row.call, row.error);
            return commitOutcome(file);
        });
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_THAT(run.report, testing::StartsWith(row.outcome));
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"link.exr"}) << "the file made through the link was left";
    }
}

// A file system that refuses the earlier file's mode (a FUSE folder that
// answers chmod with EPERM) is known before the work, on the still-empty new
// file: the file is written in place, and the frame is not lost at the
// commit. One that keeps no modes at all (ENOSYS) lets it be replaced.
TEST(ReplacingFileFailureTest, AModeRefusedBeforeTheWorkIsWrittenInPlace)
{
    const struct {
        int error;
        bool renamed;
    } rows[] = {{EPERM, false}, {ENOSYS, true}};
    for (const auto &row : rows) {
        SCOPED_TRACE(std::strerror(row.error));
        const TempDir dir;
        const fs::path path = dir / "frame.exr";
        writeText(path, "earlier");
        fs::permissions(path, fs::perms(0644));
        const ino_t before = fileNumberOf(path);
        const ChildRun run = runInChild([&] {
            injectFailure("fchmod", row.error);
            return replacingOutcome(path);
        });
        EXPECT_EQ(run.report, "replaced");
        EXPECT_EQ(fileNumberOf(path) != before, row.renamed);
        EXPECT_EQ(textOf(path), "new");
        EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"frame.exr"});
    }
}

} // namespace
