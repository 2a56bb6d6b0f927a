/*
 * Tests bakeLook, which turns a PluginParams look into a flat lattice of three floats per point
 * for a given edge size. A neutral look must bake the identity, and a look with per-channel gains
 * pins down the axis order. A busy look must match, bit for bit at every point, processPixel fed
 * the block from preprocessParams. Sizes just outside kMinLatticeSize and kMaxLatticeSize must
 * stop on an assertion.
 */
#include "SnapshotFixtures.h"
#include "StdoutDeath.h"

#include "sources/LatticeBake.h"
#include "sources/ParameterPreparation.h"
#include "sources/PixelKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace {

// Passed as both Rational arguments of processPixel.
constexpr Rational kOne = {1, 1};

struct Point
{
    int r;
    int g;
    int b;
};

// Red varies fastest, then green, then blue.
std::size_t entryOf(Point point, int size)
{
    // Index of a point's red float; e.g. size 3, point (1, 2, 0): 3·((0·3 + 2)·3 + 1) = 21.
    return 3 * ((static_cast<std::size_t>(point.b) * size + point.g) * size + point.r);
}

float coordinate(int index, int size)
{
    // Spreads indices evenly over 0..1, e.g. index 1 of size 3 is 0.5; size must be at least 2.
    return static_cast<float>(index) / static_cast<float>(size - 1);
}

class LatticeSizeTest : public testing::TestWithParam<int>
{};

TEST_P(LatticeSizeTest, NeutralLookBakesTheIdentity)
{
    const int size = GetParam();
    const std::vector<float> lattice = bakeLook(neutralSnapshot(), size);
    ASSERT_EQ(lattice.size(), 3 * static_cast<std::size_t>(size) * size * size);
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r) {
                const std::size_t entry = entryOf({r, g, b}, size);
                ASSERT_NEAR(lattice[entry], coordinate(r, size), 1e-6f) << r << " " << g << " " << b;
                ASSERT_NEAR(lattice[entry + 1], coordinate(g, size), 1e-6f) << r << " " << g << " " << b;
                ASSERT_NEAR(lattice[entry + 2], coordinate(b, size), 1e-6f) << r << " " << g << " " << b;
            }
}

// A look that treats each channel differently shows which axis is which:
// entry 1 must be the first step along red, entry size the first along green.
TEST_P(LatticeSizeTest, RedVariesFastestThenGreenThenBlue)
{
    const int size = GetParam();
    PluginParams look = neutralSnapshot();
    // Gain 0.5 on red and 0.25 on blue, with green untouched, gives each axis its own slope, so
    // swapped axes cannot pass.
    look.gainR = 0.5f;
    look.gainB = 0.25f;
    const std::vector<float> lattice = bakeLook(look, size);
    const float step = coordinate(1, size);
    struct Expected
    {
        std::size_t entry;
        float r, g, b;
    };
    const std::size_t n = static_cast<std::size_t>(size);
    // For size 2, step is 1 and entries 1 and n − 1 coincide, both giving (0.5, 0, 0); the last
    // entry is the far corner, with each gain applied to 1.
    for (const Expected& row : {Expected{0, 0.0f, 0.0f, 0.0f}, Expected{1, 0.5f * step, 0.0f, 0.0f},
                                Expected{n - 1, 0.5f, 0.0f, 0.0f}, Expected{n, 0.0f, step, 0.0f},
                                Expected{n * n, 0.0f, 0.0f, 0.25f * step}, Expected{n * n * n - 1, 0.5f, 1.0f, 0.25f}}) {
        SCOPED_TRACE(row.entry);
        EXPECT_NEAR(lattice[3 * row.entry], row.r, 1e-6f);
        EXPECT_NEAR(lattice[3 * row.entry + 1], row.g, 1e-6f);
        EXPECT_NEAR(lattice[3 * row.entry + 2], row.b, 1e-6f);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, LatticeSizeTest, testing::Values(2, 3, 33, 65));

// The baked file must show exactly what a render shows: every point equals
// the kernel's result for that colour, bit for bit.
TEST(LatticeBakeTest, EveryPointIsTheRenderKernelsResult)
{
    PluginParams look = neutralSnapshot();
    look.liftMaster = 0.05f;
    look.liftB = 0.1f;
    look.gammaR = 1.3f;
    look.gainG = 0.9f;
    look.printerLightR = -0.05f;
    look.cmyY = 0.8f;
    look.pushPull = 1.2f;
    look.temperature = -400.0f;
    look.saturation = 0.3f;
    look.crunchAmount = 0.4f;
    look.globalBlend = 0.8f;
    constexpr int size = 9;
    const std::vector<float> lattice = bakeLook(look, size);

    RenderParams block;
    // The block comes from the same look as the bake, so both paths start from identical factors.
    preprocessParams(look, 1, 1, block);
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r) {
                const rgba point = {coordinate(r, size), coordinate(g, size), coordinate(b, size), 1.0f};
                // The last argument is true, the noOverlay flag of the kernel tests, so neither
                // overlay image takes part.
                const rgba expected = processPixel(point, block, 0, 0, 0, 0, kOne, kOne, true);
                const std::size_t entry = entryOf({r, g, b}, size);
                // ASSERT stops at the first mismatch, so one wrong axis does not flood the log
                // with 729 × 3 failures.
                ASSERT_EQ(lattice[entry], expected.r) << r << " " << g << " " << b;
                ASSERT_EQ(lattice[entry + 1], expected.g) << r << " " << g << " " << b;
                ASSERT_EQ(lattice[entry + 2], expected.b) << r << " " << g << " " << b;
            }
    // The look is not the identity, so the comparison above means something.
    EXPECT_GT(std::abs(lattice[entryOf({4, 4, 4}, size)] - 0.5f), 0.01f);
}

TEST(LatticeBakeDeathTest, SizesOutsideTheSupportedRangeAreRefused)
{
    // One step past either end of the supported range must abort with an assertion.
    EXPECT_DEATH_LOGGING_TO_STDOUT(bakeLook(neutralSnapshot(), kMinLatticeSize - 1), "Assertion failed");
    EXPECT_DEATH_LOGGING_TO_STDOUT(bakeLook(neutralSnapshot(), kMaxLatticeSize + 1), "Assertion failed");
}

} // namespace
