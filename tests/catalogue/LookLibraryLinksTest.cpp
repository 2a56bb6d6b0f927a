// The library walk over links: a folder that links reach many times is
// walked once per top folder, cycles end, and the walk's cost and open
// folders do not grow with the number of paths to a folder or its depth.

#include "LookLibraryFiles.h"

#include "shared/CatalogueMatch.h"
#include "shared/LUTCatalogue.h"
#include "shared/LookLibraryWalk.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// How many times the walk listed each document, by the document's file name.
std::map<std::string, int> listingsOf(const fs::path &library)
{
    std::vector<fs::path> files;
    EXPECT_TRUE(getFileList(library, files));
    std::map<std::string, int> listings;
    for (const fs::path &file : files)
        ++listings[file.filename().string()];
    return listings;
}

// levels folders, each holding one look and two links to the next: without
// a memory of the folders walked, the deepest look is reached 2^(levels-1)
// times.
void writeDoubledLinks(const fs::path &levels, int count)
{
    for (int level = 0; level < count; ++level) {
        const fs::path folder = levels / std::to_string(level);
        writeLookDocument(folder / ("Level " + std::to_string(level) + ".x01"), "Level " + std::to_string(level),
                          "UID-" + std::to_string(level));
        if (level + 1 < count) {
            fs::create_symlink(levels / std::to_string(level + 1), folder / "left");
            fs::create_symlink(levels / std::to_string(level + 1), folder / "right");
        }
    }
}

TEST(LookLibraryLinks, AFolderReachedByManyLinksIsListedOnce)
{
    TempDir dir;
    const fs::path library = dir / "library";
    writeDoubledLinks(dir / "levels", 16);
    fs::create_directories(library / "IDT");
    fs::create_symlink(dir / "levels/0", library / "IDT/first");
    fs::create_symlink(dir / "levels/0", library / "IDT/second");

    const std::map<std::string, int> listings = listingsOf(library);

    ASSERT_EQ(listings.size(), 16u);
    for (const auto &[file, count] : listings)
        EXPECT_EQ(count, 1) << file;
}

TEST(LookLibraryLinks, LinksBackUpAndAroundEndTheWalk)
{
    TempDir dir;
    const fs::path library = dir / "library";
    writeLookDocument(library / "IDT/cameras/Camera.x01", "Camera", "UID-CAMERA");
    writeLookDocument(dir / "east/East.x01", "East", "UID-EAST");
    writeLookDocument(dir / "west/West.x01", "West", "UID-WEST");
    fs::create_symlink(library / "IDT", library / "IDT/cameras/up");
    fs::create_symlink(library, library / "IDT/cameras/library");
    fs::create_symlink(dir / "east", library / "IDT/east");
    fs::create_symlink(dir / "west", dir / "east/west");
    fs::create_symlink(dir / "east", dir / "west/east");

    const std::map<std::string, int> listings = listingsOf(library);

    EXPECT_EQ(listings, (std::map<std::string, int>{{"Camera.x01", 1}, {"East.x01", 1}, {"West.x01", 1}}));
}

// The category comes from the top folder: a folder shared by two top
// folders gives its looks to both tables.
TEST(LookLibraryLinks, ALookUnderTwoTopFoldersIsFoundUnderEach)
{
    const fs::path library = lookLibrary();
    TempDir shared;
    writeLookDocument(shared / "Shared Profile.x01", "Shared Profile", "UID-SHARED");
    fs::create_directories(library / "IDT");
    fs::create_directories(library / "ODT");
    fs::create_symlink(shared.path(), library / "IDT/shared");
    fs::create_symlink(shared.path(), library / "ODT/shared");
    fs::create_symlink(shared.path(), library / "ODT/shared again");

    matchLUTs();

    for (const char *table : {"g_idtProfileLUTs", "g_outProfileLUTs"}) {
        SCOPED_TRACE(table);
        ASSERT_TRUE(g_lutCategories.contains(table));
        const LUTRows &rows = g_lutCategories.at(table);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows.begin()->first, "Shared Profile");
        EXPECT_EQ(rows.begin()->second.uid, "UID-SHARED");
    }
    EXPECT_EQ(g_lutCategories.at("g_idtProfileLUTs").at("Shared Profile").file,
              library / "IDT/shared/Shared Profile.x01");
    EXPECT_TRUE(g_notFoundX01s.empty());
}

// Restores the process's limit of open files when the test ends.
class OpenFileLimit {
public:
    explicit OpenFileLimit(rlim_t files)
    {
        EXPECT_EQ(getrlimit(RLIMIT_NOFILE, &saved_), 0);
        rlimit lowered = saved_;
        lowered.rlim_cur = files;
        EXPECT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
    }
    ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
    OpenFileLimit(const OpenFileLimit &) = delete;
    OpenFileLimit &operator=(const OpenFileLimit &) = delete;

private:
    rlimit saved_{};
};

// A host has only so many descriptors to spare: a walk that kept every
// folder above it open would run out of them far above the bottom.
TEST(LookLibraryLinks, ADeepChainIsWalkedToTheBottomWithFewOpenFiles)
{
    TempDir dir;
    fs::path folder = dir / "library/IDT";
    for (int depth = 0; depth < 500; ++depth)
        folder /= "d";
    writeLookDocument(folder / "Bottom.x01", "Bottom", "UID-BOTTOM");

    std::map<std::string, int> listings;
    {
        const OpenFileLimit limit(48);
        listings = listingsOf(dir / "library");
    }

    EXPECT_EQ(listings, (std::map<std::string, int>{{"Bottom.x01", 1}}));
}

// Every level has a second way down (a link beside its subfolder), so that
// whichever of the two the walk takes first, it comes back for the other:
// the levels would all stay open on the way down unless the walk caps how
// many do.
TEST(LookLibraryLinks, ADeepBranchingTreeIsWalkedWholeWithFewOpenFiles)
{
    TempDir dir;
    constexpr int kDepth = 300;
    std::map<std::string, int> expected;
    fs::path folder = dir / "library/IDT";
    for (int depth = 0; depth < kDepth; ++depth) {
        const std::string look = "Level " + std::to_string(depth);
        writeLookDocument(folder / (look + ".x01"), look, "UID-" + look);
        expected[look + ".x01"] = 1;
        fs::create_symlink("a", folder / "b");
        fs::create_directory(folder /= "a");
    }

    std::map<std::string, int> listings;
    {
        const OpenFileLimit limit(48);
        listings = listingsOf(dir / "library");
    }

    EXPECT_EQ(listings, expected);
}

} // namespace
