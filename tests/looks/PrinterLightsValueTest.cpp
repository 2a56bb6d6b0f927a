/*
 * Tests PrinterLightsValue, which holds a luma offset, an rgb offset and a cmy offset. It covers
 * the colour derived from them, point conversion, clamping, exact equality, plain and weighted
 * averages, the dictionary form with its failure logging, and the hash.
 */
#include "Shared/PrinterLightsValue.h"

#include "StdoutDeath.h"

#include "CapturedLog.h"
#include "GradingExpectations.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using vexa::PrinterLightsValue;

TEST(PrinterLightsValue, CmyLiftsTheTwoChannelsThatContainIt)
{
    // Magenta 0.3 lifts red and blue. Red is 0.1 luma + 0.2 + 0.3 = 0.6, green is the luma alone,
    // 0.1, and blue is 0.1 + 0.3 = 0.4.
    const PrinterLightsValue magenta{0.1, {0.2f, 0.0f, 0.0f}, {0.0f, 0.3f, 0.0f}};
    expectVec3Near(magenta.valueAsColor(), {0.6f, 0.1f, 0.4f}, 1e-6f);
    // Cyan 0.25 lifts green and blue, and yellow 0.5 lifts red and green, giving (0.5, 0.75,
    // 0.25).
    const PrinterLightsValue cyanYellow{0.0, {0.0f, 0.0f, 0.0f}, {0.25f, 0.0f, 0.5f}};
    expectVec3Near(cyanYellow.valueAsColor(), {0.5f, 0.75f, 0.25f}, 0.0f);
}

TEST(PrinterLightsValue, PointsAndNormalizedValuesConvert)
{
    // One normalized unit is 150 points: 0.08 becomes 12 and -0.02 becomes -3.
    EXPECT_DOUBLE_EQ(PrinterLightsValue::pointsForNormalizedValue(0.08), 12.0);
    EXPECT_DOUBLE_EQ(PrinterLightsValue::normalizedValueForPoints(12.0), 0.08);
    EXPECT_DOUBLE_EQ(PrinterLightsValue::pointsForNormalizedValue(-0.02), -3.0);
}

TEST(PrinterLightsValue, ClampToRangeLimitsEveryMember)
{
    // Every member is clamped to [-1, 1]: -4 becomes -1, 2 becomes 1 and 1.5 becomes 1, while
    // in-range values stay.
    PrinterLightsValue value{-4.0, {2.0f, -0.5f, -3.0f}, {1.5f, 0.25f, -1.5f}};
    value.clampToRange();
    EXPECT_EQ(value, (PrinterLightsValue{-1.0, {1.0f, -0.5f, -1.0f}, {1.0f, 0.25f, -1.0f}}));
}

TEST(PrinterLightsValue, EqualityIsExact)
{
    const PrinterLightsValue value{0.1, {0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f}};
    PrinterLightsValue other = value;
    EXPECT_EQ(value, other);
    // A change of 1e-5 in one float, or 1e-7 in luma, already breaks equality, so no tolerance is
    // used.
    other.cmy.z = 0.70001f;
    EXPECT_NE(value, other);
    other = value;
    other.luma = 0.1000001;
    EXPECT_NE(value, other);
}

TEST(PrinterLightsValue, AverageWithAndWithoutWeights)
{
    // The second member is rgb and the third cmy. The plain luma is (0.2 + 0.4) / 2, the double
    // sum 0.30000000000000004.
    const std::vector<PrinterLightsValue> values = {{0.2, {1.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.4f}},
                                                    {0.4, {0.0f, 1.0f, 0.0f}, {0.0f, 0.8f, 0.0f}}};
    const PrinterLightsValue plain = PrinterLightsValue::initAvgFromArray(values);
    EXPECT_DOUBLE_EQ(plain.luma, 0.30000000000000004);
    expectVec3Near(plain.rgb, {0.5f, 0.5f, 0.0f}, 0.0f);
    expectVec3Near(plain.cmy, {0.0f, 0.4f, 0.2f}, 1e-7f);

    const std::vector<double> weights = {3.0, 1.0};
    // Weights 3 and 1 give luma (0.6 + 0.4) / 4 = 0.25 and rgb (0.75, 0.25, 0).
    const PrinterLightsValue weighted = PrinterLightsValue::initAvgFromArray(values, weights);
    EXPECT_DOUBLE_EQ(weighted.luma, 0.25);
    expectVec3Near(weighted.rgb, {0.75f, 0.25f, 0.0f}, 0.0f);

    const std::vector<double> zeroWeights = {0.0, 0.0};
    // Weights summing to zero, or an empty list, give the default value instead of dividing by
    // zero.
    EXPECT_EQ(PrinterLightsValue::initAvgFromArray(values, zeroWeights), PrinterLightsValue{});
    EXPECT_EQ(PrinterLightsValue::initAvgFromArray({}), PrinterLightsValue{});
}

TEST(PrinterLightsValueDeathTest, AverageWithAMismatchedWeightListEndsTheProcess)
{
    const std::vector<PrinterLightsValue> values(2);
    const std::vector<double> weights = {1.0};
    // Two values with one weight fail an assertion that ends the process. The message goes to
    // stdout, and the regex escapes its parentheses and pipes.
    EXPECT_DEATH_LOGGING_TO_STDOUT(
        PrinterLightsValue::initAvgFromArray(values, weights),
        "Assertion failed: plws.empty\\(\\) \\|\\| plvs.size\\(\\) == plws.size\\(\\) in .*PrinterLightsValue.cpp");
}

TEST(PrinterLightsValue, DictionaryFormRoundTripsInKeyOrder)
{
    const PrinterLightsValue value{0.1, {0.25f, -0.5f, 0.75f}, {0.125f, 0.3f, -1.0f}};
    vexa::Dictionary dictionary = vexa::ToDictionary(value);
    std::vector<std::string> keys;
    for (const auto &item : dictionary.items)
        keys.push_back(item.first);
    // The dictionary keys come in the fixed order r, g, b, l, c, m, y, and luma is stored as a
    // double.
    EXPECT_EQ(keys, (std::vector<std::string>{"r", "g", "b", "l", "c", "m", "y"}));
    EXPECT_EQ(*dictionary.find("l")->getIf<double>(), 0.1);
    EXPECT_EQ(vexa::FromDictionary<PrinterLightsValue>(dictionary), value);
    EXPECT_EQ(vexa::FromDValue<PrinterLightsValue>(vexa::ToDValue(value)), value);
}

TEST(PrinterLightsValue, DictionaryReaderRefusesAnyMissingOrMistypedKey)
{
    // CapturedLog collects the log output, so the checks can count failure lines; a successful
    // read logs nothing.
    const CapturedLog log;
    EXPECT_TRUE(vexa::FromDictionary<PrinterLightsValue>(vexa::ToDictionary(PrinterLightsValue{})));
    EXPECT_EQ(log.text(), "");
    for (const char *key : {"r", "g", "b", "l", "c", "m", "y"}) {
        SCOPED_TRACE(key);
        vexa::Dictionary missing = vexa::ToDictionary(PrinterLightsValue{});
        missing.erase(key);
        EXPECT_FALSE(vexa::FromDictionary<PrinterLightsValue>(missing));
        vexa::Dictionary mistyped = vexa::ToDictionary(PrinterLightsValue{});
        mistyped.set(key, "0");
        EXPECT_FALSE(vexa::FromDictionary<PrinterLightsValue>(mistyped));
    }
    EXPECT_FALSE(vexa::FromDValue<PrinterLightsValue>(vexa::ToDValue(std::int64_t{0})));
    std::string expected;
    // One debug line for each of the 7 keys missing and 7 mistyped. The non-dictionary value at
    // the end adds no line.
    for (int failure = 0; failure < 14; ++failure)
        expected += "[debug] Failed to load PrinterLightsValue\n";
    EXPECT_EQ(log.text(), expected);
}

TEST(PrinterLightsValue, HashFollowsTheValue)
{
    const PrinterLightsValue value{0.1, {0.2f, 0.3f, 0.4f}, {0.5f, 0.6f, 0.7f}};
    PrinterLightsValue swapped = value;
    std::swap(swapped.rgb, swapped.cmy);
    // Copies hash equally. Swapping rgb and cmy changes the hash, so the members are hashed in a
    // fixed order.
    EXPECT_EQ(vexa::hashOf(value), vexa::hashOf(PrinterLightsValue(value)));
    EXPECT_NE(vexa::hashOf(value), vexa::hashOf(swapped));
    // Negative zeros hash like the default's zeros, matching equality, since -0.0 == 0.0.
    EXPECT_EQ(vexa::hashOf(PrinterLightsValue{}), vexa::hashOf(PrinterLightsValue{-0.0, glm::vec3(-0.0f), {}}));
}

} // namespace
