/*
 * Tests lut3D and lut1D on flat float tables. lut3D must give back an affine map anywhere in the
 * cube for edges 2, 3 and 17, and send out-of-range, infinite and NaN channels to the nearest
 * edge, with NaN going to 0. It must also weigh corners tetrahedrally and answer a one-point table
 * with its entry. lut1D must interpolate each channel's curve linearly between entries, clamp its
 * input, set alpha to 1 and agree with lut1DCurve channel by channel.
 */
#include "KernelFixtures.h"

#include "sources/LutSampling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

void expectColourNear(rgba actual, rgba expected, float tolerance)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

class Lut3DAffineTest : public testing::TestWithParam<std::uint32_t>
{};

// Every point of the unit cube, in every one of the six tetrahedra and on
// their shared faces, must give the affine map back.
TEST_P(Lut3DAffineTest, ReproducesAnAffineMapEverywhere)
{
    const std::uint32_t n = GetParam();
    const std::vector<float> table = latticeOf(kSkewedMap, n);
    // Seeded with the edge size, so each instance draws the same 2000 points on every run.
    std::mt19937 random(n);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 2000; ++i) {
        const rgba c = {unit(random), unit(random), unit(random), 1.0f};
        expectColourNear(lut3D(table.data(), n, c), kSkewedMap(c), 2e-6f);
    }
    // Points with two or three equal channels lie on faces shared by tetrahedra, where a wrong tie
    // rule would pick the wrong corners.
    const rgba ties[] = {{0.3f, 0.3f, 0.3f, 1}, {0.7f, 0.2f, 0.7f, 1}, {0.1f, 0.9f, 0.9f, 1}, {0.6f, 0.6f, 0.1f, 1}};
    for (const rgba& c : ties)
        expectColourNear(lut3D(table.data(), n, c), kSkewedMap(c), 2e-6f);
}

INSTANTIATE_TEST_SUITE_P(EdgeSizes, Lut3DAffineTest, testing::Values(2u, 3u, 17u));

TEST(Lut3DTest, OutOfRangeAndNaNChannelsSampleTheNearestEdge)
{
    constexpr std::uint32_t n = 3;
    const std::vector<float> table = latticeOf(kSkewedMap, n);
    struct Row
    {
        rgba input;
        rgba clamped;
    };
    // Each expected colour is the map at the clamped input, so any value past an edge must read
    // that edge's entries.
    const Row rows[] = {
        {{1.5f, -0.3f, 2.0f, 1}, {1.0f, 0.0f, 1.0f, 1}},
        {{-1e30f, 1e30f, 0.25f, 1}, {0.0f, 1.0f, 0.25f, 1}},
        {{kNaN, 0.5f, 0.75f, 1}, {0.0f, 0.5f, 0.75f, 1}},
        {{kNaN, kNaN, kNaN, 1}, {0.0f, 0.0f, 0.0f, 1}},
        {{std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0.5f, 1},
         {1.0f, 0.0f, 0.5f, 1}},
    };
    for (const Row& row : rows)
        expectColourNear(lut3D(table.data(), n, row.input), kSkewedMap(row.clamped), 2e-6f);
}

// With one corner of a 2-point cube at 1 and the rest at 0, tetrahedral
// interpolation gives that corner's weight: the smallest fraction for the far
// corner, where trilinear interpolation would give the product.
TEST(Lut3DTest, WeighsCornersTetrahedrally)
{
    const auto oneCorner = [](int corner) {
        std::vector<float> table(3 * 8, 0.0f);
        for (int k = 0; k < 3; ++k)
            table[3 * corner + k] = 1.0f;
        return table;
    };
    // With red fastest, a corner's index is r + 2g + 4b.
    const std::vector<float> farCorner = oneCorner(7);  // (1, 1, 1)
    const std::vector<float> redCorner = oneCorner(1);  // (1, 0, 0)
    const std::vector<float> blueCorner = oneCorner(4); // (0, 0, 1)
    struct Row
    {
        rgba input;
        float far;
        float red;
        float blue;
    };
    // For (0.9, 0.2, 0.4), r > b > g: the far corner weighs g = 0.2, the red corner r − b = 0.5,
    // and the blue corner, off that path, 0; trilinear would give 0.9·0.2·0.4 = 0.072 for the far
    // corner.
    const Row rows[] = {
        {{0.5f, 0.8f, 0.3f, 1}, 0.3f, 0.0f, 0.0f},
        {{0.9f, 0.2f, 0.4f, 1}, 0.2f, 0.5f, 0.0f},
        {{0.1f, 0.3f, 0.7f, 1}, 0.1f, 0.0f, 0.4f},
        {{0.6f, 0.1f, 0.6f, 1}, 0.1f, 0.0f, 0.0f},
    };
    for (const Row& row : rows) {
        // Every channel of the lit corner is 1, so green alone reads the weight.
        EXPECT_NEAR(lut3D(farCorner.data(), 2, row.input).g, row.far, 1e-6f);
        EXPECT_NEAR(lut3D(redCorner.data(), 2, row.input).g, row.red, 1e-6f);
        EXPECT_NEAR(lut3D(blueCorner.data(), 2, row.input).g, row.blue, 1e-6f);
    }
}

TEST(Lut3DTest, SinglePointTableAnswersItsOnlyEntry)
{
    const float table[3] = {0.25f, 0.5f, 0.75f};
    // Even a NaN or out-of-range input returns the single entry exactly, with tolerance 0.
    for (const rgba c : {rgba{0, 0, 0, 1}, rgba{1, 1, 1, 1}, rgba{0.4f, kNaN, 3.0f, 1}})
        expectColourNear(lut3D(table, 1, c), {0.25f, 0.5f, 0.75f, 1}, 0.0f);
}

// Five entries: red v², green 1 − v, blue constant 0.5.
TEST(Lut1DTest, InterpolatesEachCurveLinearlyAndClampsItsInput)
{
    std::vector<float> table;
    for (int i = 0; i < 5; ++i) {
        const float v = i / 4.0f;
        table.insert(table.end(), {v * v, 1.0f - v, 0.5f});
    }
    struct Row
    {
        float v;
        rgba expected;
    };
    // 0.3 lies a fifth of the way from entry 1 to entry 2, so red is 0.0625 + 0.2·(0.25 − 0.0625)
    // = 0.1, not the 0.09 of v²; NaN reads entry 0 like −2.
    const Row rows[] = {
        {0.3f, {0.1f, 0.7f, 0.5f, 1}},
        {0.5f, {0.25f, 0.5f, 0.5f, 1}},
        {0.9f, {0.825f, 0.1f, 0.5f, 1}},
        {1.0f, {1.0f, 0.0f, 0.5f, 1}},
        {7.0f, {1.0f, 0.0f, 0.5f, 1}},
        {-2.0f, {0.0f, 1.0f, 0.5f, 1}},
        {kNaN, {0.0f, 1.0f, 0.5f, 1}},
    };
    for (const Row& row : rows) {
        const rgba sampled = lut1D(table.data(), 5, row.v);
        expectColourNear(sampled, row.expected, 1e-6f);
        EXPECT_EQ(sampled.a, 1.0f);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_EQ(lut1DCurve(table.data(), 5, row.v, channel), (&sampled.r)[channel]);
    }
}

TEST(Lut1DTest, SingleEntryTableAnswersItsOnlyEntry)
{
    const float table[3] = {0.1f, 0.2f, 0.3f};
    for (const float v : {0.0f, 0.5f, 1.0f, kNaN})
        expectColourNear(lut1D(table, 1, v), {0.1f, 0.2f, 0.3f, 1}, 0.0f);
}

} // namespace
