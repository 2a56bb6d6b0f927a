#include "BundleFixture.h"

#include "shared/LUTCache.h"

#include <fstream>
#include <latch>
#include <sstream>
#include <thread>

namespace {

using lutstest::numberedEntries;
using lutstest::writeLutDocument;

// A 2³ cube whose every entry is grey.
std::string greyCube(float grey)
{
    std::ostringstream text;
    text << "LUT_3D_SIZE 2\n";
    for (int i = 0; i < 8; ++i)
        text << grey << ' ' << grey << ' ' << grey << '\n';
    return text.str();
}

class LUTCacheTest : public BundleFixture {};

TEST_F(LUTCacheTest, SamePathTwiceIsTheSameLoaderAndTheArchiveIsReadOnce)
{
    packArchive({{"GAMUT LIMIT/R.cube", greyCube(0.25f)}});
    const LUTLoader *first = getCachedLUT("GAMUT LIMIT/R.cube");
    ASSERT_EQ(first->getDimensions(), 2u);
    EXPECT_EQ(first->getPtr()[0], 0.25f);

    // A changed archive is not read again for a path already held.
    packArchive({{"GAMUT LIMIT/R.cube", greyCube(0.75f)}});
    const LUTLoader *second = getCachedLUT("GAMUT LIMIT/R.cube");
    EXPECT_EQ(second, first);
    EXPECT_EQ(second->getPtr()[0], 0.25f);
    EXPECT_TRUE(FileArchive::getInstance()->isOpened());
}

// After the first load the source is gone: a second call that read it again
// would fail, so its success shows the cache answered.
TEST_F(LUTCacheTest, SecondCallNeedsNoSource)
{
    packArchive({{"GAMUT LIMIT/R.cube", greyCube(0.25f)}});
    const std::string document = staging.file("look.x01");
    writeLutDocument(document, 3, 2, numberedEntries(8));
    const LUTLoader *entry = getCachedLUT("GAMUT LIMIT/R.cube");
    const LUTLoader *look = getCachedLUT(document);

    packArchive({{"other.cube", greyCube(0.5f)}});
    std::filesystem::remove(document);
    EXPECT_EQ(getCachedLUT("GAMUT LIMIT/R.cube"), entry);
    EXPECT_EQ(getCachedLUT(document), look);
    EXPECT_EQ(log.text().find("Unable to load LUT"), std::string::npos) << log.text();
}

// After a release every path is read again, archive entries and documents
// alike.
TEST_F(LUTCacheTest, AfterReleaseEveryPathIsReadAnew)
{
    packArchive({{"GAMUT LIMIT/R.cube", greyCube(0.25f)}});
    const std::string document = staging.file("look.x01");
    writeLutDocument(document, 3, 2, numberedEntries(8));
    ASSERT_EQ(getCachedLUT("GAMUT LIMIT/R.cube")->getPtr()[0], 0.25f);
    ASSERT_EQ(getCachedLUT(document)->getPtr()[3], numberedEntries(8)[1].x);

    releaseCachedLUTs();
    packArchive({{"GAMUT LIMIT/R.cube", greyCube(0.75f)}});
    writeLutDocument(document, 3, 2, std::vector<glm::vec3>(8, glm::vec3(0.5f)));

    EXPECT_EQ(getCachedLUT("GAMUT LIMIT/R.cube")->getPtr()[0], 0.75f);
    EXPECT_EQ(getCachedLUT(document)->getPtr()[3], 0.5f);
}

TEST_F(LUTCacheTest, AFailedLoadKeepsNothingAndTheNextCallTriesAgain)
{
    packArchive({{"other.cube", greyCube(0.5f)}});
    EXPECT_EQ(raisedStatus([] { getCachedLUT("VD/zones.cube"); }), kOfxStatErrFatal);
    EXPECT_NE(log.text().find("Unable to load LUT VD/zones.cube"), std::string::npos) << log.text();

    packArchive({{"VD/zones.cube", greyCube(0.5f)}});
    const LUTLoader *loaded = getCachedLUT("VD/zones.cube");
    EXPECT_EQ(loaded->getPtr()[23], 0.5f);
}

// Which paths are look documents: the extension ".x01" in any case; every
// other path is an archive entry name.
struct PathKind {
    const char *name;
    const char *file;
    bool document;
};

class LUTCachePathKinds : public BundleFixture, public testing::WithParamInterface<PathKind> {};

TEST_P(LUTCachePathKinds, DecideHowTheLUTIsLoaded)
{
    const PathKind &row = GetParam();
    const std::string documentPath = staging.file(row.file);
    writeLutDocument(documentPath, 1, 4, numberedEntries(4));
    // The archive holds a cube under the same text, so the kind shows.
    packArchive({{documentPath, greyCube(0.5f)}});

    const LUTLoader *loaded = getCachedLUT(documentPath);
    EXPECT_EQ(loaded->getLUTType(), row.document ? LUT1D : LUT3D);
    EXPECT_EQ(loaded->getDimensions(), row.document ? 4u : 2u);
}

INSTANTIATE_TEST_SUITE_P(Paths, LUTCachePathKinds,
                         testing::Values(PathKind{"LowerCase", "look.x01", true},
                                         PathKind{"Capitals", "LOOK.X01", true},
                                         PathKind{"MixedCase", "look.X01", true},
                                         PathKind{"Cube", "look.cube", false},
                                         PathKind{"NoExtension", "look", false},
                                         PathKind{"X01InTheMiddle", "look.x01.cube", false}),
                         [](const auto &info) { return info.param.name; });

TEST_F(LUTCacheTest, ConcurrentFirstCallsShareOneLoad)
{
    packArchive({{"unused.cube", greyCube(0.5f)}});
    const std::string path = staging.file("shared.x01");
    writeLutDocument(path, 3, 17, numberedEntries(17 * 17 * 17));

    constexpr int kThreads = 8;
    std::latch start(kThreads);
    std::vector<const LUTLoader *> results(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            results[i] = getCachedLUT(path);
        });
    }
    for (std::thread &thread : threads)
        thread.join();
    for (const LUTLoader *result : results)
        EXPECT_EQ(result, results[0]);
    EXPECT_EQ(results[0]->getDimensions(), 17u);
}

TEST_F(LUTCacheTest, WithoutAnArchiveEveryCallFailsWithTheFatalStatus)
{
    const std::string documentPath = staging.file("look.x01");
    writeLutDocument(documentPath, 3, 2, numberedEntries(8));
    for (const std::string &path : {std::string("GAMUT LIMIT/R.cube"), documentPath}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(raisedStatus([&] { getCachedLUT(path); }), kOfxStatErrFatal);
    }
    EXPECT_NE(log.text().find("Unable to load archive"), std::string::npos) << log.text();
}

// A look document whose LUT element does not parse makes the reader raise
// its XML error code; it leaves as the fatal status with a reason.
TEST_F(LUTCacheTest, AReaderExceptionBecomesTheFatalStatusAndKeepsNothing)
{
    packArchive({{"unused.cube", greyCube(0.5f)}});
    const std::string path = staging.file("broken.x01");
    writeLutDocument(path, 3, 2, numberedEntries(8));
    std::string text;
    {
        std::ifstream in(path);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t dimensions = text.find("<XL_ND>3</XL_ND>");
    ASSERT_NE(dimensions, std::string::npos);
    std::ofstream(path) << text.replace(dimensions, 16, "<XL_ND>three</XL_ND>");

    EXPECT_EQ(raisedStatus([&] { getCachedLUT(path); }), kOfxStatErrFatal);
    EXPECT_NE(log.text().find("Unable to load LUT " + path + ": "), std::string::npos) << log.text();

    // Mended, the document loads on the next call.
    writeLutDocument(path, 3, 2, numberedEntries(8));
    EXPECT_EQ(getCachedLUT(path)->getDimensions(), 2u);
}

} // namespace
