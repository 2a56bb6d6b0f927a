// Documents that a look library pass cannot afford: one too large to be a
// look document, or one the process has no memory for, costs its own look
// and the two error lines, never the load.

#include "LookLibraryFiles.h"

#include "Shared/X01DocLoad.h"
#include "shared/CatalogueMatch.h"
#include "shared/LUTCatalogue.h"
#include "shared/Logger.h"
#include "tests/looks/CapturedLog.h"

#include "AddressSpaceCap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace fs = std::filesystem;

namespace {

// A file of size bytes that takes no room on disk.
void writeSparseFile(const fs::path &path, std::uint64_t size)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path).close();
    fs::resize_file(path, size);
}

std::string unreadableLines(const fs::path &path, const std::string &reason)
{
    return "[error] Unable to open and parse x01: " + path.string() + "\n[error] Reason: " + reason + "\n";
}

TEST(LookLibraryLimits, ADocumentLargerThanALookCanBeIsLoggedAndSkipped)
{
    const fs::path library = lookLibrary();
    CapturedLog log;
    glLog::s_logger = spdlog::default_logger();
    const fs::path justOver = library / "ODT/Just Over.x01";
    const fs::path huge = library / "ODT/Huge.x01";
    writeSparseFile(justOver, vexa::internal::kMaxLookDocumentSize + 1);
    writeSparseFile(huge, std::uint64_t{64} << 30);
    writeLookDocument(library / "ODT/Good.x01", "Good", "UID-GOOD");

    matchLUTs();

    EXPECT_TRUE(g_matched);
    ASSERT_TRUE(g_lutCategories.contains("g_outProfileLUTs"));
    EXPECT_EQ(g_lutCategories.at("g_outProfileLUTs").size(), 1u);
    EXPECT_TRUE(g_lutCategories.at("g_outProfileLUTs").contains("Good"));
    const std::string reason = "File is larger than a look document can be (" +
                               std::to_string(vexa::internal::kMaxLookDocumentSize) + " bytes)";
    for (const fs::path &refused : {justOver, huge})
        EXPECT_NE(log.text().find(unreadableLines(refused, reason)), std::string::npos) << log.text();
    glLog::s_logger.reset();
}

// A document within the bound still needs its size in memory to be read.
TEST(LookLibraryLimits, ADocumentTheProcessHasNoMemoryForIsLoggedAndSkipped)
{
    if (!kAddressSpaceCanBeCapped)
        GTEST_SKIP() << "AddressSanitizer reserves the address space a cap would limit";
    const fs::path library = lookLibrary();
    const fs::path large = library / "ODT/Large.x01";
    writeSparseFile(large, std::uint64_t{256} << 20);
    writeLookDocument(library / "ODT/Good.x01", "Good", "UID-GOOD");

    EXPECT_EXIT(
        {
            CapturedLog log;
            glLog::s_logger = spdlog::default_logger();
            if (!capAddressSpace(std::uint64_t{64} << 20))
                std::exit(2);
            matchLUTs();
            const bool goodFound = g_lutCategories.contains("g_outProfileLUTs") &&
                                   g_lutCategories.at("g_outProfileLUTs").contains("Good");
            const bool logged = log.text().find(unreadableLines(large, "std::bad_alloc")) != std::string::npos;
            std::fprintf(stderr, "%s", log.text().c_str());
            std::exit(goodFound && logged && g_matched ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
