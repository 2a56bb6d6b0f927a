#include "PrivateMount.h"
#include "ToolRun.h"

#include "FolderNames.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace {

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

} // namespace
