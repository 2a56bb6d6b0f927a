/*
 * Checks detail::getX02PathUnder, which maps an X02PATH selector to a folder below a given root
 * string and creates whatever part of that folder's chain is missing. Each test starts from an
 * empty TempDir, calls the function with root(), then compares the returned string and, through
 * treeBelow, the exact set of entries left on disk. Selector values with no folder of their own
 * come back as the root itself. A regular file standing where the target folder should be is
 * returned untouched. A file blocking a folder that must still be created, or a root whose parent
 * is missing, ends in a filesystem_error.
 */
#include "shared/X02Path.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace {

// Lists every entry below top, files as well as folders, as paths relative to top, so one set
// comparison covers the whole tree.
std::set<std::string> treeBelow(const fs::path &top)
{
    std::set<std::string> entries;
    for (const auto &entry : fs::recursive_directory_iterator(top))
        entries.insert(fs::relative(entry.path(), top).string());
    return entries;
}

// The full tree the selectors can produce, relative to the TempDir; building all of it first lets
// a test prove that lookups on a finished tree add nothing.
const std::set<std::string> kCompleteTree = {
    "TintoraAi",
    "TintoraAi/User-references",
    "TintoraAi/User-showlooks",
    "TintoraAi/vexa-references",
    "TintoraAi/vexa-showlooks",
    "TintoraAi/vexa-shared",
    "TintoraAi/vexa-shared/Tintora_X01s",
    "TintoraAi/Logs",
    "TintoraAi/Configs",
};

class X02PathTest : public testing::Test {
protected:
    // Ends with a slash so selector paths are built by plain concatenation: root() + "Logs" is the
    // root path followed directly by Logs.
    std::string root() const { return (dir.path() / "TintoraAi").string() + "/"; }
    TempDir dir;
};

TEST_F(X02PathTest, EverySelectorOnACompleteTreeCreatesNothing)
{
    for (const std::string &folder : kCompleteTree)
        fs::create_directories(dir / folder);

    const struct {
        unsigned value;
        std::string folder;
    } rows[] = {
        {0, "/"},
        {1, "User-references"},
        {2, "User-showlooks"},
        {3, "vexa-references"},
        {4, "vexa-showlooks"},
        {5, "vexa-shared"},
        {6, "vexa-shared/Tintora_X01s"},
        {7, "Logs"},
        {8, "Configs"},
        {9, "/"},
        {1000, "/"},
    };
    for (const auto &row : rows) {
        // In the table "/" stands for the root itself: row {7, "Logs"} expects root() + "Logs",
        // while {9, "/"} and {1000, "/"} expect root() unchanged.
        const std::string expected = row.folder == "/" ? root() : root() + row.folder;
        EXPECT_EQ(detail::getX02PathUnder(root(), static_cast<X02PATH>(row.value)), expected) << row.value;
    }
    // Every call above found its folder already there, so the tree must be exactly what was
    // created before the loop.
    EXPECT_EQ(treeBelow(dir.path()), kCompleteTree);
}

TEST_F(X02PathTest, LookLibraryOnAnEmptyParentCreatesExactlyItsChain)
{
    // On an empty TempDir the root and both levels of the nested folder are created, and nothing
    // else.
    EXPECT_EQ(detail::getX02PathUnder(root(), X02PATH_LOOK_LIBRARY), root() + "vexa-shared/Tintora_X01s");
    EXPECT_EQ(treeBelow(dir.path()),
              (std::set<std::string>{"TintoraAi", "TintoraAi/vexa-shared", "TintoraAi/vexa-shared/Tintora_X01s"}));
    EXPECT_TRUE(fs::is_directory(root() + "vexa-shared/Tintora_X01s"));
}

TEST_F(X02PathTest, LogsAfterLookLibraryAddsOnlyLogs)
{
    detail::getX02PathUnder(root(), X02PATH_LOOK_LIBRARY);
    EXPECT_EQ(detail::getX02PathUnder(root(), X02PATH_LOGS), root() + "Logs");
    // The three entries of the first chain plus Logs; the second call reuses the root and leaves
    // the first chain as it is.
    EXPECT_EQ(treeBelow(dir.path()).size(), 4u);
    EXPECT_TRUE(fs::is_directory(root() + "Logs"));
}

TEST_F(X02PathTest, RootSelectorsCreateAtMostTheRoot)
{
    for (unsigned value : {0u, 9u}) {
        EXPECT_EQ(detail::getX02PathUnder(root(), static_cast<X02PATH>(value)), root());
        // Checked after each value, so neither 0 nor 9 adds anything beyond the root.
        EXPECT_EQ(treeBelow(dir.path()), std::set<std::string>{"TintoraAi"});
    }
}

TEST_F(X02PathTest, FileWhereAFolderShouldBeIsReturnedAsItIs)
{
    fs::create_directories(dir / "TintoraAi");
    // A regular file named Logs takes the place of the folder.
    std::ofstream(dir / "TintoraAi" / "Logs") << "not a folder";
    EXPECT_EQ(detail::getX02PathUnder(root(), X02PATH_LOGS), root() + "Logs");
    EXPECT_TRUE(fs::is_regular_file(dir / "TintoraAi" / "Logs"));
}

TEST_F(X02PathTest, FileInTheWayOfAMissingFolderRaises)
{
    fs::create_directories(dir / "TintoraAi");
    std::ofstream(dir / "TintoraAi" / "vexa-shared") << "not a folder";
    // The first level of the nested chain is a file, so the folder below it cannot be created.
    EXPECT_THROW(detail::getX02PathUnder(root(), X02PATH_LOOK_LIBRARY), fs::filesystem_error);
}

TEST_F(X02PathTest, MissingParentOfTheRootRaisesForEverySelector)
{
    // The root's parent never exists here, so not even the root can be made.
    const std::string orphan = (dir.path() / "missing" / "TintoraAi").string() + "/";
    for (unsigned value = 0; value <= 9; ++value)
        EXPECT_THROW(detail::getX02PathUnder(orphan, static_cast<X02PATH>(value)), fs::filesystem_error) << value;
    // Failing calls leave nothing behind, not even the missing parent.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

} // namespace
