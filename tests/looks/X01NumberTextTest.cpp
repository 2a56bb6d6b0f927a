/*
 * Checks the two number helpers used by X01 documents. parseLeadingNumber<T> reads the number at
 * the start of a text the way a scanf %f conversion would, and gives nullopt when no number starts
 * there. numberText prints a value with five significant digits. The reading tests cover signs,
 * hex floats, infinities, NaN forms, overflow and underflow, and the float tests check rounding
 * and saturation at float's own range.
 */
#include "Shared/X01NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using vexa::internal::numberText;
using vexa::internal::parseLeadingNumber;

constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(X01NumberText, ReadsWhatAPercentFConversionAccepts)
{
    struct Row {
        const char *text;
        std::optional<double> value;
    };
    // Leading white space is skipped and reading stops at the first character that cannot continue
    // the number, so "1.5abc" gives 1.5 and "0,4" gives 0. A dangling exponent such as "1e+"
    // leaves the mantissa, while a lone sign or point, or "0x" with no hex digit, reads nothing.
    const Row rows[] = {
        {"0.4", 0.4},
        {"  \n\t-2.5e3xyz", -2500.0},
        {"+.5", 0.5},
        {"-.5", -0.5},
        {"0.", 0.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"100ergs", 100.0},
        {"1.5abc", 1.5},
        {"00001e-5", 1e-5},
        {"0x1p3", 8.0},
        {" -0X1.8P1", -3.0},
        {"infinity", kInf},
        {"-INF", -kInf},
        {"inFx", kInf},
        {"1e999", kInf},
        {"-1e999", -kInf},
        {"1e5000000000000000000000", kInf},
        {"123456789e-999", 0.0},
        {"0.0000e999999", 0.0},
        {"", std::nullopt},
        {"   ", std::nullopt},
        {".", std::nullopt},
        {"-", std::nullopt},
        {"+-1", std::nullopt},
        {"--1", std::nullopt},
        {".e1", std::nullopt},
        {"0x", std::nullopt},
        {"0xg", std::nullopt},
        {"0x-1", std::nullopt},
        {"0xinf", std::nullopt},
        {"e5", std::nullopt},
        {"0,4", 0.0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseLeadingNumber<double>(row.text), row.value);
    }
}

TEST(X01NumberText, NaNTexts)
{
    // Any NaN spelling counts, with a sign, a payload or an unclosed parenthesis; only isnan is
    // checked, because NaN never compares equal.
    for (const char *text : {"nan", "NaN(0x1)", "nan(", "-nan"}) {
        SCOPED_TRACE(text);
        const auto value = parseLeadingNumber<double>(text);
        ASSERT_TRUE(value);
        EXPECT_TRUE(std::isnan(*value));
    }
}

TEST(X01NumberText, FloatsRoundOnceAndSaturateAtTheirOwnRange)
{
    // Parsing straight to float rounds once, so "0.1" gives exactly 0.1f.
    EXPECT_EQ(parseLeadingNumber<float>("0.1"), 0.1f);
    EXPECT_EQ(parseLeadingNumber<float>("1e39"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(parseLeadingNumber<float>("-1e39"), -std::numeric_limits<float>::infinity());
    // Values past float's range saturate to infinity or zero even where a double would hold them,
    // as 2 to the power -200 shows.
    EXPECT_EQ(parseLeadingNumber<float>("1e-50"), 0.0f);
    EXPECT_EQ(parseLeadingNumber<float>("0x1p-200"), 0.0f);
    EXPECT_EQ(parseLeadingNumber<float>("0x1p200"), std::numeric_limits<float>::infinity());
    EXPECT_EQ(parseLeadingNumber<double>("0x1p-200"), std::ldexp(1.0, -200));
    // Underflow keeps the sign, which gives negative zero.
    const auto negativeZero = parseLeadingNumber<float>("-1e-50");
    ASSERT_TRUE(negativeZero);
    EXPECT_TRUE(std::signbit(*negativeZero));
}

TEST(X01NumberText, WritesFiveSignificantDigits)
{
    struct Row {
        double value;
        const char *text;
    };
    // As with %g, 0.0001 stays fixed but 0.00001 has exponent -5, below -4, and prints as 1e-05;
    // 99999 stays fixed while 100000 reaches exponent 5 and switches to exponent form.
    const Row rows[] = {
        {0.4, "0.4"},
        {1.0, "1"},
        {0.0, "0"},
        {0.123456, "0.12346"},
        {0.00001, "1e-05"},
        {0.0001, "0.0001"},
        {100000.0, "1e+05"},
        {99999.0, "99999"},
        {1234567.0, "1.2346e+06"},
        {-2.5, "-2.5"},
        {1e-300, "1e-300"},
        {std::numeric_limits<double>::quiet_NaN(), "nan"},
        {kInf, "inf"},
        {-kInf, "-inf"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(numberText(row.value), row.text);
    }
}

} // namespace
