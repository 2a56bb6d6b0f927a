/*
 * Tests the two folder listings against real trees built in a fresh temporary folder per test. The
 * one-level listing returns every entry that is not a folder, dangling links and pipes included.
 * The recursive listing returns only files, lists a folder's own files before its subfolders' and
 * goes depth first. It follows folder links except back into a folder already being listed. A
 * filter keeps a path when it returns true, yet recursion still enters folders it rejects. A file
 * or missing path lists nothing. An unresolvable entry throws instead of giving a partial list.
 */
#include "Util/Filesystem.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>

namespace fs = std::filesystem;

namespace {

class FileListingTest : public testing::Test {
protected:
    // Absolute path of an entry under this test's temporary folder.
    fs::path at(const char *relative) const { return temp.path() / relative; }
    void writeFile(const char *relative) const { std::ofstream(at(relative)) << "x"; }

    // The folder of the listing tests: a file, a subfolder with a file, and
    // a link whose target is missing.
    void makeSampleTree() const
    {
        writeFile("x");
        fs::create_directory(at("s"));
        writeFile("s/y");
        // Its target "missing" is never created, so the link dangles.
        fs::create_symlink(at("missing"), at("dangling"));
    }

    TempDir temp;
};

// Sorts, for listings whose order the tests do not fix.
std::vector<fs::path> sorted(std::vector<fs::path> paths)
{
    std::sort(paths.begin(), paths.end());
    return paths;
}

TEST_F(FileListingTest, OneLevelListsEveryNonFolderEntry)
{
    makeSampleTree();
    EXPECT_EQ(sorted(vexa::list_files_in_directory(temp.path(), {})), sorted({at("dangling"), at("x")}));
}

TEST_F(FileListingTest, OneLevelListsPipesToo)
{
    // A named pipe via POSIX mkfifo: listed at one level, but never by the recursive listing.
    ASSERT_EQ(mkfifo(at("pipe").c_str(), 0600), 0);
    EXPECT_EQ(vexa::list_files_in_directory(temp.path(), {}), std::vector<fs::path>{at("pipe")});
    EXPECT_TRUE(vexa::list_files_in_directory_recurisve(temp.path(), {}).empty());
}

TEST_F(FileListingTest, RecursiveListsOwnFilesFirstThenSubfolders)
{
    makeSampleTree();
    // Compared unsorted: "x" in the top folder comes before "s/y" in its subfolder.
    EXPECT_EQ(vexa::list_files_in_directory_recurisve(temp.path(), {}), (std::vector<fs::path>{at("x"), at("s/y")}));
}

TEST_F(FileListingTest, RecursiveIsDepthFirst)
{
    fs::create_directories(at("p/q"));
    writeFile("p/q/deep");
    writeFile("p/shallow");
    writeFile("top");
    EXPECT_EQ(vexa::list_files_in_directory_recurisve(temp.path(), {}),
              (std::vector<fs::path>{at("top"), at("p/shallow"), at("p/q/deep")}));
}

// Folder "s" has no .x01 extension, yet s/other.x01 is still found, so the filter chooses results
// and does not stop the descent.
TEST_F(FileListingTest, FilterDecides)
{
    makeSampleTree();
    writeFile("look.x01");
    writeFile("s/other.x01");
    const vexa::PathFilter looksOnly = [](const fs::path &path) { return path.extension() == ".x01"; };
    const vexa::PathFilter nothing = [](const fs::path &) { return false; };
    EXPECT_EQ(vexa::list_files_in_directory(temp.path(), looksOnly), std::vector<fs::path>{at("look.x01")});
    EXPECT_EQ(sorted(vexa::list_files_in_directory_recurisve(temp.path(), looksOnly)),
              sorted({at("look.x01"), at("s/other.x01")}));
    EXPECT_TRUE(vexa::list_files_in_directory(temp.path(), nothing).empty());
    EXPECT_TRUE(vexa::list_files_in_directory_recurisve(temp.path(), nothing).empty());
}

TEST_F(FileListingTest, FilesAndMissingPathsListNothing)
{
    writeFile("x");
    for (const char *name : {"x", "missing"}) {
        // Neither a plain file nor a missing path throws; both just give an empty list.
        EXPECT_TRUE(vexa::list_files_in_directory(at(name), {}).empty()) << name;
        EXPECT_TRUE(vexa::list_files_in_directory_recurisve(at(name), {}).empty()) << name;
    }
}

TEST_F(FileListingTest, RecursiveFollowsLinksButNotBackIntoItself)
{
    fs::create_directory(at("library"));
    writeFile("library/look");
    fs::create_directory(at("elsewhere"));
    writeFile("elsewhere/shared");
    fs::create_directory_symlink(at("elsewhere"), at("library/linked"));
    fs::create_directory_symlink(at("library"), at("library/loop"));
    fs::create_directory_symlink(at("library"), at("elsewhere/back"));
    fs::create_symlink(at("library/look"), at("library/look-link"));

    // linked/shared is reached through the link's own path, and look-link is listed as a file. The
    // two links back to library are not followed again, so nothing appears twice.
    EXPECT_EQ(sorted(vexa::list_files_in_directory_recurisve(at("library"), {})),
              sorted({at("library/look"), at("library/look-link"), at("library/linked/shared")}));
}

TEST_F(FileListingTest, AnErrorAnywhereEndsTheRecursiveListing)
{
    // A pair of links that point at each other cannot be resolved (ELOOP),
    // even for root, unlike a folder without permissions.
    writeFile("x");
    fs::create_directory(at("s"));
    fs::create_symlink(at("s/ping"), at("s/pong"));
    fs::create_symlink(at("s/pong"), at("s/ping"));
    // Although "x" could be listed, the recursive call throws instead of returning what it found;
    // the one-level listing of "s" throws too.
    EXPECT_THROW(vexa::list_files_in_directory_recurisve(temp.path(), {}), fs::filesystem_error);
    EXPECT_THROW(vexa::list_files_in_directory(at("s"), {}), fs::filesystem_error);
}

} // namespace
