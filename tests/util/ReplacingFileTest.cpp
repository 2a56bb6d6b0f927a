#include "Util/ReplacingFile.h"

#include "FolderNames.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;
using vexa::ReplacingFile;

class ReplacingFileTest : public testing::Test {
protected:
    static void writeText(const fs::path &path, const std::string &text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string textOf(const fs::path &path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    TempDir dir;
};

TEST_F(ReplacingFileTest, ThePathChangesOnlyOnCommit)
{
    const fs::path path = dir / "look.cube";
    writeText(path, "earlier");
    ReplacingFile file(path);
    file.write("new content");
    EXPECT_EQ(textOf(path), "earlier");
    const std::set<std::string> names = namesIn(dir.path());
    ASSERT_EQ(names.size(), 2u);
    EXPECT_THAT(*names.begin(), testing::StartsWith(".look.cube.")) << "hidden next to the path";
    file.commit();
    EXPECT_EQ(textOf(path), "new content");
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"look.cube"});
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
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.path);
        try {
            ReplacingFile file(row.path);
            ADD_FAILURE() << "no error raised";
        } catch (const std::system_error &error) {
            EXPECT_EQ(error.code(), row.error);
        }
    }
    EXPECT_TRUE(namesIn(dir.path()).empty());
    std::string hidden = ".";
    hidden += dir.path().filename().string();
    for (const std::string &name : namesIn(dir.path().parent_path()))
        EXPECT_THAT(name, testing::Not(testing::StartsWith(hidden))) << "left next to the folder";
}

// A link at the path stays a link; the file it names gets the new content.
TEST_F(ReplacingFileTest, ALinkKeepsPointingAtTheReplacedFile)
{
    fs::create_directory(dir / "shared");
    const fs::path target = dir / "shared/look.cube", link = dir / "look.cube";
    writeText(target, "earlier");
    fs::create_symlink("shared/look.cube", link);
    ReplacingFile file(link);
    file.write("new");
    file.commit();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(textOf(target), "new");
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"look.cube", "shared"}));
    EXPECT_EQ(namesIn(dir / "shared"), std::set<std::string>{"look.cube"});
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

} // namespace
