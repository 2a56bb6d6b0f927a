// The largest LUT a look document may carry: its size bound and the
// decoders' output limit agree, so the largest size accepted loads whole,
// and loading it with too little memory is a memory failure the host can
// retry, not a broken LUT.

#include "BundleFixture.h"

#include "AddressSpaceCap.h"

#include "shared/LUTCache.h"
#include "shared/LUTLoader.h"

#include <cstdlib>

namespace {

constexpr std::uint64_t kLargestEdge = LUTLoader::kMax3DDocumentSize;
constexpr std::uint64_t kLargestEntries = kLargestEdge * kLargestEdge * kLargestEdge;

// All black but the last entry, which says whether the LUT arrived whole;
// mostly zeros, so the document stays small.
std::vector<glm::vec3> largestCube()
{
    std::vector<glm::vec3> entries(kLargestEntries, glm::vec3(0.0f));
    entries.back() = glm::vec3(0.25f, 0.5f, 0.75f);
    return entries;
}

TEST(LargestDocumentLUT, EveryAcceptedCubeSizeFitsTheDecodersAndTheNextDoesNot)
{
    const auto bytes = [](std::uint64_t edge) { return edge * edge * edge * vexa::X01CompressedLUT::kBytesPerEntry; };
    EXPECT_LE(bytes(kLargestEdge), vexa::kMaxDecompressedSize);
    EXPECT_GT(bytes(kLargestEdge + 1), vexa::kMaxDecompressedSize);
    EXPECT_LE(LUTLoader::kMax1DDocumentSize * vexa::X01CompressedLUT::kBytesPerEntry, vexa::kMaxDecompressedSize);
}

TEST(LargestDocumentLUT, TheLargestCubeLoads)
{
    TempDir dir;
    const std::string path = dir.file("largest.x01");
    lutstest::writeLutDocument(path, 3, static_cast<int>(kLargestEdge), largestCube(), vexa::CompressionAlgorithm::LZ4);

    LUTLoader loader;
    ASSERT_TRUE(loader.loadX01(path));
    EXPECT_EQ(loader.getDimensions(), kLargestEdge);
    const float *last = loader.getPtr() + 3 * (kLargestEntries - 1);
    EXPECT_EQ(last[0], 0.25f);
    EXPECT_EQ(last[1], 0.5f);
    EXPECT_EQ(last[2], 0.75f);
}

class LargestDocumentLUTCache : public BundleFixture {};

TEST_F(LargestDocumentLUTCache, RunningOutOfMemoryIsTheMemoryStatus)
{
    if (!kAddressSpaceCanBeCapped)
        GTEST_SKIP() << "AddressSanitizer reserves the address space a cap would limit";
    packArchive({{"unused.cube", "LUT_3D_SIZE 2\n"}});
    const std::string path = staging.file("largest.x01");
    lutstest::writeLutDocument(path, 3, static_cast<int>(kLargestEdge), largestCube(), vexa::CompressionAlgorithm::LZ4);

    EXPECT_EXIT(
        {
            if (!capAddressSpace(std::uint64_t{64} << 20))
                std::exit(2);
            const int status = raisedStatus([&] { getCachedLUT(path); });
            const bool logged = log.text().find("Unable to load LUT " + path + ": std::bad_alloc") != std::string::npos;
            std::fprintf(stderr, "status %d\n%s", status, log.text().c_str());
            std::exit(status == kOfxStatErrMemory && logged ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

} // namespace
