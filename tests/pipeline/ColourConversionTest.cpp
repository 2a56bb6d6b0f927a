#include "sources/AcesGamutCompress.h"
#include "sources/AcesPrimaries.h"
#include "sources/ArriLogC3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

namespace {

void expectColourNear(rgba actual, rgba expected, float tolerance)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
}

using Conversion = rgba (*)(rgba);

struct ConversionPair
{
    const char* name;
    Conversion forward;
    Conversion backward;
};

const ConversionPair kMatrixPairs[] = {
    {"AP1 to AP0", acescg_to_a2065, a2065_to_acescg},
    {"AP0 to AP1", a2065_to_acescg, acescg_to_a2065},
    {"AP1 to LogC3", acescg_to_logc3, logc3_to_acescg},
    {"AP0 to LogC3", aces2065_to_logc3, logc3_to_aces2065},
};

// Colours inside every gamut involved, so that the gamut compression of the
// LogC3 direction leaves them alone and the round trip must close.
const rgba kInGamutColours[] = {
    {0.18f, 0.18f, 0.18f, 1}, {0.5f, 0.4f, 0.3f, 1}, {0.02f, 0.05f, 0.03f, 1}, {1.0f, 0.9f, 0.95f, 1},
    {0.0f, 0.0f, 0.0f, 1},    {4.0f, 3.5f, 3.0f, 1},
};

TEST(ColourConversionTest, RoundTripsReturnTheColour)
{
    for (const ConversionPair& pair : kMatrixPairs) {
        SCOPED_TRACE(pair.name);
        for (const rgba& c : kInGamutColours) {
            const float tolerance = 2e-5f * (1.0f + c.r);
            expectColourNear(pair.backward(pair.forward(c)), c, tolerance);
        }
    }
}

// Published AP1 to AP0 matrix: its first column is the AP1 red primary in
// AP0, the second green, the third blue. Catches a transposed matrix.
TEST(ColourConversionTest, Ap1PrimariesLandOnThePublishedAp0Coordinates)
{
    expectColourNear(acescg_to_a2065({1, 0, 0, 1}), {0.6954522414f, 0.0447945634f, -0.0055258826f, 1}, 1e-6f);
    expectColourNear(acescg_to_a2065({0, 1, 0, 1}), {0.1406786965f, 0.8596711185f, 0.0040252103f, 1}, 1e-6f);
    expectColourNear(acescg_to_a2065({0, 0, 1, 1}), {0.1638690622f, 0.0955343182f, 1.0015006723f, 1}, 1e-6f);
    expectColourNear(a2065_to_acescg({1, 0, 0, 1}), {1.4514393161f, -0.0765537734f, 0.0083161484f, 1}, 1e-6f);
}

TEST(ColourConversionTest, GreysStayGreyAcrossEveryConversion)
{
    for (const float grey : {0.0f, 0.18f, 1.0f}) {
        const rgba c = {grey, grey, grey, 1};
        expectColourNear(acescg_to_a2065(c), c, 1e-6f);
        expectColourNear(a2065_to_acescg(c), c, 1e-6f);
        const float encoded = logC3Encode(grey);
        expectColourNear(acescg_to_logc3(c), {encoded, encoded, encoded, 1}, 1e-6f);
        expectColourNear(aces2065_to_logc3(c), {encoded, encoded, encoded, 1}, 1e-6f);
    }
}

// Published LogC3 (EI 800) values: 18 % grey at 0.391007, 1.0 at 0.570632,
// 0 at the linear segment's offset f, and both segments meeting at the cut.
TEST(LogC3Test, EncodesThePublishedValues)
{
    struct Row
    {
        float linear;
        float encoded;
    };
    const Row rows[] = {
        {0.18f, 0.391007f}, {1.0f, 0.570632f}, {0.0f, 0.092809f}, {0.010591f, 0.149658f}, {-0.01f, 0.039132f},
    };
    for (const Row& row : rows) {
        EXPECT_NEAR(logC3Encode(row.linear), row.encoded, 1e-6f) << row.linear;
        // The published values carry six decimals; near 1 the curve's slope turns that into 1e-5.
        EXPECT_NEAR(logC3Decode(row.encoded), row.linear, 1e-5f) << row.encoded;
    }
}

TEST(LogC3Test, CurveIsContinuousAndIncreasingAcrossTheCut)
{
    float previous = logC3Encode(0.0f);
    for (float x = 0.0001f; x < 0.03f; x += 0.0001f) {
        const float encoded = logC3Encode(x);
        EXPECT_GT(encoded, previous) << x;
        EXPECT_LT(encoded - previous, 0.001f) << x;
        previous = encoded;
    }
}

TEST(GamutCompressTest, LeavesInGamutColoursUnchanged)
{
    for (const rgba& c : kInGamutColours) {
        if (c.r == 0 && c.g == 0 && c.b == 0)
            continue;
        const rgba compressed = ACESRefGamutCompress(c);
        EXPECT_FLOAT_EQ(compressed.r, c.r);
        EXPECT_FLOAT_EQ(compressed.g, c.g);
        EXPECT_FLOAT_EQ(compressed.b, c.b);
    }
}

TEST(GamutCompressTest, ColourWithoutAchromaticComponentBecomesBlack)
{
    expectColourNear(ACESRefGamutCompress({0.0f, -0.5f, -1.0f, 1}), {0, 0, 0, 1}, 0.0f);
    expectColourNear(ACESRefGamutCompress({0.0f, 0.0f, 0.0f, 1}), {0, 0, 0, 1}, 0.0f);
}

// A signalling NaN is a NaN like any other: the achromatic value is the
// largest of the other channels, as the batched kernel's lane-wise maximum
// makes it, where std::fmax would give NaN.
TEST(GamutCompressTest, SignallingNanChannelsCountAsQuietOnes)
{
    constexpr float kSignalling = std::numeric_limits<float>::signaling_NaN();
    constexpr float kQuiet = std::numeric_limits<float>::quiet_NaN();
    const rgba pairs[][2] = {
        {{kSignalling, kSignalling, -0.0f, 1}, {kQuiet, kQuiet, -0.0f, 1}},
        {{kSignalling, 0.5f, 0.25f, 1}, {kQuiet, 0.5f, 0.25f, 1}},
        {{0.2f, kSignalling, 0.9f, 1}, {0.2f, kQuiet, 0.9f, 1}},
        {{0.7f, -0.3f, kSignalling, 1}, {0.7f, -0.3f, kQuiet, 1}},
    };
    for (const auto& [signalling, quiet] : pairs) {
        const rgba a = ACESRefGamutCompress(signalling);
        const rgba b = ACESRefGamutCompress(quiet);
        for (const auto& [x, y] : {std::pair{a.r, b.r}, std::pair{a.g, b.g}, std::pair{a.b, b.b}})
            EXPECT_TRUE(std::isnan(x) ? std::isnan(y) : x == y) << x << " instead of " << y;
    }
    // (sNaN, sNaN, −0) has no achromatic component: black.
    expectColourNear(ACESRefGamutCompress(pairs[0][0]), {0, 0, 0, 1}, 0.0f);
}

// The compression maps a distance equal to its limit onto the gamut
// boundary (distance 1, a channel value of 0).
TEST(GamutCompressTest, ChannelAtItsLimitLandsOnTheBoundary)
{
    struct Row
    {
        rgba input;
        rgba expected;
    };
    const Row rows[] = {
        {{1.0f - 1.147f, 1.0f, 1.0f, 1}, {0.0f, 1.0f, 1.0f, 1}},
        {{2.0f, 2.0f * (1.0f - 1.264f), 2.0f, 1}, {2.0f, 0.0f, 2.0f, 1}},
        {{0.5f, 0.5f, 0.5f * (1.0f - 1.312f), 1}, {0.5f, 0.5f, 0.0f, 1}},
    };
    for (const Row& row : rows)
        expectColourNear(ACESRefGamutCompress(row.input), row.expected, 2e-6f);
}

TEST(GamutCompressTest, DistanceCurveIsIdentityBelowThresholdAndMonotoneAbove)
{
    EXPECT_EQ(c_compress(0.5f, 1.147f, 0.815f, 1.2f), 0.5f);
    EXPECT_NEAR(c_compress(0.815f, 1.147f, 0.815f, 1.2f), 0.815f, 1e-6f);
    float previous = 0.815f;
    for (float dist = 0.82f; dist < 3.0f; dist += 0.01f) {
        const float compressed = c_compress(dist, 1.147f, 0.815f, 1.2f);
        EXPECT_GT(compressed, previous) << dist;
        EXPECT_LT(compressed, dist) << dist;
        previous = compressed;
    }
}

// Compression comes before the wide-gamut matrix: (−0.147, 1, 1) is encoded
// as (0, 1, 1) would be (−0.121393, 0.575347, 0.571725), not as itself
// (−0.941926, …).
TEST(GamutCompressTest, AcesCgToLogC3CompressesBeforeTheMatrix)
{
    expectColourNear(acescg_to_logc3({1.0f - 1.147f, 1.0f, 1.0f, 1}), {-0.121393f, 0.575347f, 0.571725f, 1}, 2e-6f);
}

} // namespace
