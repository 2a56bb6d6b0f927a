#include "PrivateMount.h"
#include "ReachableTool.h"
#include "ToolRun.h"
#include "ToolRunInChild.h"

#include "ChildRun.h"
#include "FolderNames.h"
#include "Frame.h"
#include "HideOwnDescriptorsInProc.h"
#include "ReplacingFileChecks.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// An output the tool cannot write is refused before the render with the
// reason, and nothing is written anywhere: the folder is looked up as the
// kernel looks it up, not with the ".." taken off by hand.
TEST(OfxRender, RefusesAnOutputItCannotWriteBeforeTheRender)
{
    TempDir dir;
    std::ofstream(dir / "base.exr") << "earlier";
    std::filesystem::create_directory(dir / "sub");
    ASSERT_EQ(::mkfifo(dir.file("fifo").c_str(), 0644), 0);
    const std::set<std::string> before = {"base.exr", "fifo", "sub"};
    const struct {
        std::string output;
        std::string reason;
    } rows[] = {
        {dir.file("nosuchdir/../z.exr"),
         "cannot resolve the folder of " + dir.file("nosuchdir/../z.exr") + ": No such file or directory"},
        {dir.file("base.exr/../z2.exr"), "cannot resolve the folder of " + dir.file("base.exr/../z2.exr") +
                                             ": Not a directory"},
        {dir.file("missing/out.exr"),
         "cannot resolve the folder of " + dir.file("missing/out.exr") + ": No such file or directory"},
        {dir.file("base.exr/out.exr"), "cannot resolve " + dir.file("base.exr/out.exr") + ": Not a directory"},
        {dir.file("fifo"), "the output must be a file ofx-render can seek in, not a pipe"},
        {dir.file("sub"), dir.file("sub") + " names a folder"},
        {dir.file("sub/"), dir.file("sub/") + " names a folder"},
        {dir.file("sub/.."), dir.file("sub/..") + " names a folder"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.output);
        const ToolRun run = runTool({"--bundle", bundle(), "--size", "8x8", "--output", row.output});
        EXPECT_EQ(run.code, 1);
        EXPECT_THAT(run.errors, testing::StartsWith("ofx-render: cannot write " + row.output + ": " + row.reason));
        EXPECT_EQ(namesIn(dir.path()), before);
        EXPECT_TRUE(std::filesystem::is_empty(dir / "sub"));
    }
    // Before the input is read, let alone rendered.
    const ToolRun early = runTool(
        {"--bundle", bundle(), "--input", dir.file("none.exr"), "--output", dir.file("missing/out.exr")});
    EXPECT_THAT(early.errors, testing::StartsWith("ofx-render: cannot write " + dir.file("missing/out.exr")));
}

TEST(OfxRender, RefusesAFolderThatCannotBeWrittenBeforeReadingTheInput)
{
    TempDir dir;
    std::filesystem::create_directory(dir / "shots");
    // Read-only even to root.
    const PrivateMount readOnly(dir / "shots", dir.file("shots"), nullptr, MS_BIND, "",
                                MS_REMOUNT | MS_BIND | MS_RDONLY);
    if (!readOnly.reason().empty())
        GTEST_SKIP() << readOnly.reason();
    const std::string out = dir.file("shots/out.exr");
    const ToolRun run = runTool({"--bundle", bundle(), "--input", dir.file("none.exr"), "--output", out});
    EXPECT_EQ(run.code, 1);
    EXPECT_THAT(run.errors, testing::StartsWith("ofx-render: cannot write " + out + ": cannot create a file in " +
                                                dir.file("shots") + ": " + std::strerror(EROFS)));
}

// Outputs that only an attempt to open them shows to be unwritable are
// refused before the work: the input named is no EXR file, so the output's
// error comes first only when the output was refused before the input was
// read. As user nobody, so that permission bits count, from copies of the
// tool and the bundle that user nobody can reach wherever the checkout is.
TEST(OfxRender, RefusesAnOutputItMayNotWriteBeforeReadingTheInput)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make files of two users and to run the tool as another";
    const ReachableTool tool;
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    const std::string input = dir.file("not-an-image.exr");
    writeText(input, "not an image");
    // A folder of nobody's; one of root's, where nobody may make no file; a
    // sticky one that nobody may write in, with root's 0644 file in it.
    const fs::path own = dir / "own", roots = dir / "roots", sticky = dir / "sticky";
    for (const fs::path &folder : {own, roots, sticky})
        fs::create_directory(folder);
    ASSERT_EQ(::chown(own.c_str(), kNobody, kNobody), 0);
    fs::permissions(sticky, fs::perms(01777));
    writeText(own / "read-only.exr", "earlier");
    ASSERT_EQ(::chown((own / "read-only.exr").c_str(), kNobody, kNobody), 0);
    fs::permissions(own / "read-only.exr", fs::perms(0444));
    fs::create_symlink("missing/shot.exr", own / "link.exr");
    writeText(sticky / "shot.exr", "earlier");
    fs::permissions(sticky / "shot.exr", fs::perms(0644));
    const struct {
        const char *name;
        fs::path output;
        std::string reason;
    } rows[] = {
        {"a read-only file of its own", own / "read-only.exr",
         "cannot write " + (own / "read-only.exr").string() + ": Permission denied"},
        {"a link into a missing folder", own / "link.exr",
         "cannot resolve the folder of " + (own / "link.exr").string() + ": No such file or directory"},
        {"another user's file in a sticky folder, which it may not write", sticky / "shot.exr",
         "cannot write " + (sticky / "shot.exr").string() + ": Permission denied"},
        {"a new file in a folder it may not write", roots / "shot.exr",
         "cannot create a file in " + roots.string() + ": Permission denied"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path folder = row.output.parent_path();
        const std::set<std::string> before = namesIn(folder);
        const ToolRun run = tool.runAs(
            kNobodyIdentity, {"--bundle", tool.bundle(), "--input", input, "--output", row.output.string()});
        ASSERT_NE(run.code, kCannotPrepare) << run.errors;
        EXPECT_EQ(run.code, 1);
        EXPECT_THAT(run.errors,
                    testing::StartsWith("ofx-render: cannot write " + row.output.string() + ": " + row.reason + "\n"));
        EXPECT_EQ(namesIn(folder), before);
        if (fs::is_regular_file(row.output)) {
            EXPECT_EQ(textOf(row.output), "earlier");
        }
    }
}

// A run that fails after its output was made (reading the input, setting a
// parameter, rendering) keeps the earlier frame and leaves nothing beside
// it, also where the new frame is made under a hidden name (/proc cannot
// name an unnamed file). The run that succeeds shows that each way writes.
TEST(OfxRender, AFailedRunKeepsTheEarlierFrameAndLeavesNothingBesideIt)
{
    TempDir dir;
    const std::string damaged = dir.file("damaged.exr");
    writeText(damaged, "not an image");
    // Without its archive, the bundle cannot load the gamut limit's LUT.
    const fs::path broken = dir / "broken" / "Shadeforge.ofx.bundle";
    fs::create_directories(broken / "Contents");
    fs::copy(fs::path(bundle()) / "Contents" / "Linux-x86-64", broken / "Contents" / "Linux-x86-64");
    const fs::path outputs = dir / "outputs", out = outputs / "frame.exr";
    fs::create_directory(outputs);
    const struct {
        const char *name;
        std::vector<std::string> args;
        int code;
        std::string error;
    } rows[] = {
        {"an input that is no EXR file", {"--bundle", bundle(), "--input", damaged}, 1,
         "ofx-render: cannot read " + damaged + ": "},
        {"a parameter the effect does not have", {"--bundle", bundle(), "--size", "8x8", "--set", "noSuchParam=1"},
         2, "ofx-render: the effect has no parameter with a value named noSuchParam\n"},
        {"a render the plug-in fails",
         {"--bundle", broken.string(), "--size", "8x8", "--set", "gamutRAdjust=1"}, 1,
         "ofx-render: render failed with status 2 (kOfxStatErrFatal)\n"},
        {"a render that succeeds", {"--bundle", bundle(), "--size", "8x8"}, 0, ""},
    };
    const struct {
        const char *name;
        std::function<std::string()> prepare;
    } ways[] = {
        {"an unnamed new frame", {}},
        {"a new frame under a hidden name", hideOwnDescriptorsInProc},
    };
    for (const auto &way : ways)
        for (const auto &row : rows) {
            SCOPED_TRACE(std::string(way.name) + ", " + row.name);
            writeText(out, "earlier");
            std::vector<std::string> args = row.args;
            args.insert(args.end(), {"--output", out.string()});
            const ToolRun run = runToolInChild(args, way.prepare);
            if (run.code == kCannotPrepare)
                GTEST_SKIP() << run.errors << " (needs root)";
            EXPECT_EQ(run.code, row.code);
            EXPECT_THAT(run.errors, testing::StartsWith(row.error));
            EXPECT_EQ(namesIn(outputs), std::set<std::string>{"frame.exr"});
            if (row.code == 0)
                EXPECT_EQ(readExr(out.string()).dataWindow, (PixelRect{0, 0, 8, 8}));
            else
                EXPECT_EQ(textOf(out), "earlier");
        }
}

} // namespace
