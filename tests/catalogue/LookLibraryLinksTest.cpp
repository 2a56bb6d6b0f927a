// The library walk over links: a folder that links reach many times is
// walked once per top folder, cycles end, and the walk's cost, open folders
// and stack do not grow with the number of paths to a folder or its depth.
// A folder whose path is too long to open is logged and left out.

#include "LookLibraryFiles.h"

#include "shared/CatalogueMatch.h"
#include "shared/LUTCatalogue.h"
#include "shared/LookLibraryWalk.h"

#include "shared/Logger.h"
#include "tests/looks/CapturedLog.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The library itself counts as walked before any top folder is: a link from
// one top folder back to the library would otherwise take the walk into the
// other top folders, and their looks into this one's table.
TEST(LookLibraryLinks, ALinkBackToTheLibraryBringsNoOtherTopFoldersLooks)
{
    const fs::path library = lookLibrary();
    writeLookDocument(library / "ODT/Linked Display.x01", "Linked Display", "UID-LINKED-DISPLAY");
    fs::create_directories(library / "IDT");
    fs::create_symlink(library, library / "IDT/library");

    matchLUTs();

    ASSERT_TRUE(g_lutCategories.contains("g_outProfileLUTs"));
    ASSERT_TRUE(g_lutCategories.at("g_outProfileLUTs").contains("Linked Display"));
    EXPECT_EQ(g_lutCategories.at("g_outProfileLUTs").at("Linked Display").file,
              library / "ODT/Linked Display.x01");
    const auto inputProfiles = g_lutCategories.find("g_idtProfileLUTs");
    EXPECT_TRUE(inputProfiles == g_lutCategories.end() || !inputProfiles->second.contains("Linked Display"));
}

// Which of two looks of one name fills a row depends on which the walk
// lists first: the order is the file system's, each subfolder walked where
// its folder lists it, as a recursive walk of the same folders would give.
TEST(LookLibraryLinks, LooksAreListedDepthFirstInTheFileSystemsOrder)
{
    TempDir dir;
    const fs::path library = dir / "library";
    const auto fill = [](const fs::path &folder) {
        for (int look = 0; look < 4; ++look)
            writeLookDocument(folder / ("Look " + std::to_string(look) + ".x01"), "Look", std::nullopt);
    };
    for (const char *top : {"IDT", "ODT"}) {
        fill(library / top);
        for (int sub = 0; sub < 4; ++sub) {
            const fs::path subfolder = library / top / ("sub " + std::to_string(sub));
            fill(subfolder);
            for (int deeper = 0; deeper < 2; ++deeper)
                fill(subfolder / ("deeper " + std::to_string(deeper)));
        }
    }
    std::vector<fs::path> expected;
    for (const fs::directory_entry &entry : fs::recursive_directory_iterator(library)) {
        if (entry.is_regular_file())
            expected.push_back(entry.path());
    }

    std::vector<fs::path> files;
    EXPECT_TRUE(getFileList(library, files));

    EXPECT_EQ(files, expected);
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

// Runs work on a new thread with a stack of stackSize bytes and waits for
// it. False when the thread cannot be made.
bool runOnThread(std::size_t stackSize, void (*work)())
{
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return false;
    pthread_t thread;
    const bool made = pthread_attr_setstacksize(&attributes, stackSize) == 0 &&
                      pthread_create(
                          &thread, &attributes,
                          [](void *run) -> void * {
                              (*static_cast<void (**)()>(run))();
                              return nullptr;
                          },
                          &work) == 0;
    pthread_attr_destroy(&attributes);
    return made && pthread_join(thread, nullptr) == 0;
}

// A host may run its load action on a thread with a small stack, so the
// walk's depth must cost no stack. The match needs a fraction of this, in
// this build and under AddressSanitizer alike; a walk that recursed once per
// folder needed over 512 KiB for these 2,000 levels, over 2 MiB under
// AddressSanitizer.
constexpr std::size_t kSmallStack = 256 * 1024;

TEST(LookLibraryLinks, ADeepChainIsMatchedOnASmallThreadStack)
{
    const fs::path library = lookLibrary();
    // One level at a time: one-letter folders keep the look's path within
    // the system's limit, the whole path at once is too long for some calls.
    fs::path folder = library / "ODT";
    fs::create_directories(folder);
    for (int depth = 0; depth < 2000; ++depth)
        fs::create_directory(folder /= "c");
    const fs::path bottom = folder / "Bottom.x01";
    ASSERT_LT(bottom.native().size(), std::size_t{PATH_MAX});
    writeLookDocument(bottom, "Bottom", "UID-BOTTOM");

    // A stack overflow ends the child, not the test program.
    EXPECT_EXIT(
        {
            if (!runOnThread(kSmallStack, matchLUTs)) {
                std::fprintf(stderr, "cannot run the match on a thread\n");
                std::exit(2);
            }
            const auto outputProfiles = g_lutCategories.find("g_outProfileLUTs");
            const bool found = outputProfiles != g_lutCategories.end() && outputProfiles->second.contains("Bottom") &&
                               outputProfiles->second.at("Bottom").file == bottom;
            if (!found)
                std::fprintf(stderr, "the look at the bottom of the chain is not listed\n");
            std::exit(found && g_matched ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Moves file into a new folder name below parent. A path of PATH_MAX
// characters or more the system opens only relative to its parent.
void moveIntoNewFolder(const fs::path &file, const fs::path &parent, const std::string &name)
{
    const int parentFd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_NE(parentFd, -1) << parent << ": " << std::strerror(errno);
    int folderFd = -1;
    if (::mkdirat(parentFd, name.c_str(), 0755) == 0)
        folderFd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool moved = folderFd != -1 && ::renameat(AT_FDCWD, file.c_str(), folderFd, file.filename().c_str()) == 0;
    const int error = errno;
    if (folderFd != -1)
        ::close(folderFd);
    ::close(parentFd);
    EXPECT_TRUE(moved) << std::strerror(error);
}

// A folder whose path has PATH_MAX characters or more holds nothing that
// could be read by its path: it is logged and left out, and the walk goes on
// beside it and in the other top folders.
TEST(LookLibraryLinks, AFolderWhosePathIsTooLongIsLoggedAndLeftOut)
{
    TempDir dir;
    const fs::path library = dir / "library";
    writeLookDocument(library / "ODT/Other.x01", "Other", "UID-OTHER");
    fs::path parent = library / "IDT";
    const std::string longName(200, 'd');
    while (parent.native().size() + 1 + longName.size() <= PATH_MAX - 40)
        parent /= longName;
    writeLookDocument(parent / "Within.x01", "Within", "UID-WITHIN");
    writeLookDocument(parent / "s/Sibling.x01", "Sibling", "UID-SIBLING");
    // The first path the bound refuses.
    const std::string tooLongName(PATH_MAX - parent.native().size() - 1, 'e');
    const fs::path tooLong = parent / tooLongName;
    ASSERT_EQ(tooLong.native().size(), std::size_t{PATH_MAX});
    writeLookDocument(dir / "Beyond.x01", "Beyond", "UID-BEYOND");
    moveIntoNewFolder(dir / "Beyond.x01", parent, tooLongName);

    CapturedLog log;
    glLog::s_logger = spdlog::default_logger();
    const std::map<std::string, int> listings = listingsOf(library);
    glLog::s_logger.reset();

    EXPECT_EQ(listings, (std::map<std::string, int>{{"Other.x01", 1}, {"Within.x01", 1}, {"Sibling.x01", 1}}));
    EXPECT_NE(log.text().find("[error] Unable to read look library folder " + tooLong.native() +
                              ": File name too long\n"),
              std::string::npos)
        << log.text();
}

} // namespace
