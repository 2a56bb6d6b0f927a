/*
 * Checks the colour helpers: RGB to HSL and back on known colours, odd inputs and a grid, the
 * death of RgbToHsl on channels outside the unit range, RGB to l-alpha-beta against a
 * double-precision reference, and the A2BGR10 packed pixel. A2BGR10 is built or assigned from
 * float or byte vectors and read back per channel; the rows show how it scales, truncates and
 * wraps values into its 10-bit colour and 2-bit alpha fields.
 */
#include "Util/ColorConversions.h"

#include "StdoutDeath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

void expectVec3Near(glm::vec3 actual, glm::vec3 expected, float tolerance)
{
    // A tolerance of 0 turns these into exact comparisons, as some callers below use.
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(ColorConversions, RgbToHslOfKnownColours)
{
    const struct {
        glm::vec3 rgb;
        glm::vec3 hsl;
    } rows[] = {
        {{0.5f, 0.5f, 0.5f}, {0.0f, 0.0f, 0.5f}},       {{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.5f}},
        {{0.0f, 0.0f, 1.0f}, {4.0f / 6, 1.0f, 0.5f}},   {{0.0f, 1.0f, 0.0f}, {2.0f / 6, 1.0f, 0.5f}},
        {{1.0f, 0.0f, 1.0f}, {5.0f / 6, 1.0f, 0.5f}},   {{1.0f, 1.0f, 0.5f}, {1.0f / 6, 1.0f, 0.75f}},
        {{0.2f, 0.1f, 0.1f}, {0.0f, 1.0f / 3, 0.15f}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.rgb.r << ", " << row.rgb.g << ", " << row.rgb.b);
        expectVec3Near(vexa::RgbToHsl(row.rgb), row.hsl, 1e-6f);
    }
}

TEST(ColorConversions, HslToRgbOfKnownColours)
{
    expectVec3Near(vexa::HslToRgb({0.0f, 1.0f, 0.5f}), {1.0f, 0.0f, 0.0f}, 0.0f);
    // The test expects negative saturation to give a grey equal to the lightness, exactly.
    expectVec3Near(vexa::HslToRgb({0.5f, -0.2f, 0.3f}), glm::vec3(0.3f), 0.0f);
    // Hue 1.5 is expected to give red, as hue 1 does, and saturation 2 a pure colour within
    // tolerance.
    expectVec3Near(vexa::HslToRgb({1.5f, 1.0f, 0.5f}), {1.0f, 0.0f, 0.0f}, 1e-6f);
    expectVec3Near(vexa::HslToRgb({1.0f / 3, 2.0f, 0.5f}), {0.0f, 1.0f, 0.0f}, 1e-6f);
}

TEST(ColorConversions, HslToRgbTakesNaNAsOne)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN hue gives red, the colour of hue 1, and NaN lightness gives white, matching the test's
    // name.
    expectVec3Near(vexa::HslToRgb({nan, 1.0f, 0.5f}), {1.0f, 0.0f, 0.0f}, 1e-6f);
    expectVec3Near(vexa::HslToRgb({0.0f, 0.0f, nan}), glm::vec3(1.0f), 0.0f);
}

TEST(ColorConversions, HslRoundTripOverAGrid)
{
    // Nine levels per channel give 729 colours, each checked for HSL in [0, 1] and for a round
    // trip within 1e-6.
    constexpr int kSteps = 8;
    for (int r = 0; r <= kSteps; ++r) {
        for (int g = 0; g <= kSteps; ++g) {
            for (int b = 0; b <= kSteps; ++b) {
                const glm::vec3 rgb(static_cast<float>(r) / kSteps, static_cast<float>(g) / kSteps,
                                    static_cast<float>(b) / kSteps);
                SCOPED_TRACE(testing::Message() << rgb.r << ", " << rgb.g << ", " << rgb.b);
                const glm::vec3 hsl = vexa::RgbToHsl(rgb);
                for (int i = 0; i < 3; ++i) {
                    EXPECT_GE(hsl[i], 0.0f);
                    EXPECT_LE(hsl[i], 1.0f);
                }
                expectVec3Near(vexa::HslToRgb(hsl), rgb, 1e-6f);
            }
        }
    }
}

TEST(ColorConversionsDeathTest, RgbToHslRefusesChannelsOutsideTheUnitRange)
{
    const char *expected = "Assertion failed: 0 <= min && max <= 1 in .*ColorConversions.cpp:[0-9]+";
    EXPECT_DEATH_LOGGING_TO_STDOUT(vexa::RgbToHsl({1.5f, 0.0f, 0.0f}), expected);
    EXPECT_DEATH_LOGGING_TO_STDOUT(vexa::RgbToHsl({0.5f, -0.1f, 0.0f}), expected);
    // A NaN channel must trip the same range check as values outside it.
    EXPECT_DEATH_LOGGING_TO_STDOUT(vexa::RgbToHsl({std::nanf(""), 0.5f, 0.5f}), expected);
}

// (l, alpha, beta) from the LMS response of rgb, in double precision.
glm::vec3 lAlphaBetaOfLms(double l, double m, double s)
{
    // Adding 1 before log10 keeps a zero response at zero, so black maps to the origin as the
    // first check expects.
    const double L = std::log10(l + 1);
    const double M = std::log10(m + 1);
    const double S = std::log10(s + 1);
    return glm::vec3(static_cast<float>((L + M + S) / std::sqrt(3.0)),
                     static_cast<float>((L + M - 2 * S) / std::sqrt(6.0)),
                     static_cast<float>((L - M) / std::sqrt(2.0)));
}

TEST(ColorConversions, RgbToLAlphaBeta)
{
    expectVec3Near(vexa::RgbToLAlphaBeta(glm::vec3(0.0f)), glm::vec3(0.0f), 0.0f);
    // Each unit colour picks out one column of the RGB-to-LMS weights, and the mixed colour is
    // their weighted sum, so these rows pin every coefficient.
    expectVec3Near(vexa::RgbToLAlphaBeta({1.0f, 0.0f, 0.0f}), lAlphaBetaOfLms(0.3811, 0.1967, 0.0241), 1e-6f);
    expectVec3Near(vexa::RgbToLAlphaBeta({0.0f, 1.0f, 0.0f}), lAlphaBetaOfLms(0.5783, 0.7244, 0.1288), 1e-6f);
    expectVec3Near(vexa::RgbToLAlphaBeta({0.0f, 0.0f, 1.0f}), lAlphaBetaOfLms(0.0402, 0.0782, 0.8444), 1e-6f);
    expectVec3Near(vexa::RgbToLAlphaBeta({0.2f, 0.5f, 0.9f}),
                   lAlphaBetaOfLms(0.3811 * 0.2 + 0.5783 * 0.5 + 0.0402 * 0.9,
                                   0.1967 * 0.2 + 0.7244 * 0.5 + 0.0782 * 0.9,
                                   0.0241 * 0.2 + 0.1288 * 0.5 + 0.8444 * 0.9),
                   1e-6f);
}

TEST(A2BGR10, PacksFloatChannels)
{
    // Here 1.0 becomes 1023 and 0.5 becomes 511 (511.5 truncated), and building from a
    // three-channel vector sets alpha to its full value 3.
    const vexa::A2BGR10 pixel(glm::vec3(1.0f, 0.5f, 0.0f));
    EXPECT_EQ(pixel.red(), 1023u);
    EXPECT_EQ(pixel.green(), 511u);
    EXPECT_EQ(pixel.blue(), 0u);
    EXPECT_EQ(pixel.alpha(), 3u);
    EXPECT_EQ(pixel.toRGB24(), glm::u8vec3(255, 127, 0));
    EXPECT_EQ(pixel.toRGB(), glm::vec3(1.0f, 511.0f / 1023, 0.0f));
    EXPECT_EQ(vexa::A2BGR10().toRGBA(), glm::vec4(0.0f));

    vexa::A2BGR10 assigned;
    // Alpha 2/3 scales to 2 and blue 0.25 to 255 (255.75 truncated).
    assigned = glm::vec4(0.0f, 1.0f, 0.25f, 2.0f / 3);
    EXPECT_EQ(assigned.green(), 1023u);
    EXPECT_EQ(assigned.blue(), 255u);
    EXPECT_EQ(assigned.alpha(), 2u);
    EXPECT_FLOAT_EQ(assigned.toRGBA().a, 2.0f / 3);
    // Assigning a three-channel vector resets alpha to 3.
    assigned = glm::vec3(0.0f);
    EXPECT_EQ(assigned.alpha(), 3u);
}

TEST(A2BGR10, OutOfRangeFloatsWrapWithinTheirBits)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    const struct {
        float value;
        std::uint32_t level;
    } rows[] = {
        {2.0f, 1022u},      {-1.0f / 1023, 1023u}, {-0.5f, 513u}, {1e30f, 0u},
        {-1e30f, 0u},       {nan, 0u},             {infinity, 0u}, {3.0f, 1021u},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.value);
        // Alpha 2.0 scales to 6, which keeps 2 in its two bits; the expected alphas below follow
        // the same rule, 5 giving 1 and -1 giving 3.
        const vexa::A2BGR10 pixel(glm::vec4(row.value, 0.0f, row.value, 2.0f));
        EXPECT_EQ(pixel.red(), row.level);
        EXPECT_EQ(pixel.green(), 0u);
        EXPECT_EQ(pixel.blue(), row.level);
        EXPECT_EQ(pixel.alpha(), 2u);
    }
        EXPECT_EQ(vexa::A2BGR10(glm::vec4(0.0f, 0.0f, 0.0f, 5.0f / 3)).alpha(), 1u);
    EXPECT_EQ(vexa::A2BGR10(glm::vec4(0.0f, 0.0f, 0.0f, -1.0f / 3)).alpha(), 3u);
}

TEST(A2BGR10, EveryByteSurvivesTheRoundTrip)
{
    for (int value = 0; value < 256; ++value) {
        SCOPED_TRACE(value);
        const auto byte = static_cast<std::uint8_t>(value);
        // Green runs downward while red and blue run upward, so each channel covers all 256 bytes
        // on the round trip.
        const vexa::A2BGR10 pixel(glm::u8vec3(byte, static_cast<std::uint8_t>(255 - value), byte));
        EXPECT_EQ(pixel.toRGB24(), glm::u8vec3(byte, static_cast<std::uint8_t>(255 - value), byte));
        EXPECT_EQ(pixel.alpha(), 3u);
    }
    // The expected levels equal the byte times 4 plus its top two bits: 255 gives 1023, 1 gives 4
    // and 128 gives 514.
    EXPECT_EQ(vexa::A2BGR10(glm::u8vec3(255, 0, 1)).red(), 1023u);
    EXPECT_EQ(vexa::A2BGR10(glm::u8vec3(255, 0, 1)).blue(), 4u);
    vexa::A2BGR10 assigned;
    assigned = glm::u8vec3(128, 0, 0);
    EXPECT_EQ(assigned.red(), 514u);
}

} // namespace
