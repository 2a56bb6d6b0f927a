/*
 * Checks the JSON form of Rational and TimeRange. Reading turns a num/den object into lowest terms
 * with a positive denominator. Input that cannot be read is refused with the JSON library's error
 * ids. Writing keeps the fraction exactly as stored. Each table row is built into JSON and read
 * through get_to, so the rows show the reader's rules by example.
 */
#include "Shared/RationalJson.h"
#include "Shared/TimeRangeJson.h"

#include "JsonErrors.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

using nlohmann::json;
using vexa::Rational;
using vexa::TimeRange;

// kMin has no positive counterpart in int64, so rows built on it reach the overflow cases that
// come from flipping a sign.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

TEST(RationalJson, ReadIntoLowestTermsWithPositiveDenominator)
{
    struct Row {
        json num, den;
        Rational expected;
    };
    // A zero denominator keeps only the numerator's sign, so 7/0 reads as 1/0 and 0/0 stays 0/0.
    // Floating values are cut toward zero before reducing, so -7.9/2.5 reads as -7/2. kMin/kMin
    // reduces to 1/1 before any sign has to flip.
    const Row rows[] = {
        {6, -4, {-3, 2}},
        {-6, 4, {-3, 2}},
        {-6, -4, {3, 2}},
        {0, -5, {0, 1}},
        {0, 5, {0, 1}},
        {7, 0, {1, 0}},
        {-7, 0, {-1, 0}},
        {0, 0, {0, 0}},
        {12, 36, {1, 3}},
        {5, 1, {5, 1}},
        {kMin, 2, {kMin / 2, 1}},
        {kMin, kMin, {1, 1}},
        {kMin, 0, {-1, 0}},
        {kMax, -1, {-kMax, 1}},
        {kMin, 1, {kMin, 1}},
        {7.9, 2, {7, 2}},
        {-7.9, 2.5, {-7, 2}},
        {9223372036854775807ULL, 1, {kMax, 1}},
        {-9223372036854775808.0, 3, {kMin, 3}},
    };
    for (const Row &row : rows) {
        const json written = {{"num", row.num}, {"den", row.den}};
        SCOPED_TRACE(written.dump());
        // Starting from 9/9 shows that a read replaces both fields, so 0/5 must come out as 0/1
        // rather than keep a stale 9.
        Rational read{9, 9};
        written.get_to(read);
        EXPECT_EQ(read, row.expected);
    }
}

// Kinds the integers do not take, numbers that do not fit, and ratios whose
// lowest terms do not fit (the denominator made positive or the numerator's
// sign flipped overflows).
TEST(RationalJson, RefusedReads)
{
    struct Row {
        json written;
        int error;
    };
    // Rows with id 302 hold the wrong kind, 403 a missing key and 304 a non-object. Rows with 406
    // hold values outside int64, or ratios whose normal form overflows: kMin/-3 cannot take a
    // positive denominator because -kMin does not fit.
    const Row rows[] = {
        {{{"num", true}, {"den", 1}}, 302},
        {{{"num", 1}, {"den", "2"}}, 302},
        {{{"num", nullptr}, {"den", 2}}, 302},
        {{{"num", 1}}, 403},
        {{{"den", 1}}, 403},
        {json::array({1, 2}), 304},
        {{{"num", 9223372036854775808ULL}, {"den", 1}}, 406},
        {{{"num", 1}, {"den", 1e19}}, 406},
        {{{"num", 9223372036854775808.0}, {"den", 1}}, 406},
        {{{"num", std::numeric_limits<double>::quiet_NaN()}, {"den", 1}}, 406},
        {{{"num", kMin}, {"den", -1}}, 406},
        {{{"num", kMin}, {"den", -3}}, 406},
        {{{"num", 1}, {"den", kMin}}, 406},
        {{{"num", -3}, {"den", kMin}}, 406},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.written.dump());
        Rational read;
        const JsonOutcome outcome = jsonOutcome([&] { row.written.get_to(read); });
        // The message of the thrown error is printed only when the id differs from the row's.
        EXPECT_EQ(outcome.id, row.error) << outcome.message;
    }
}

TEST(RationalJson, WrittenAsItIs)
{
    // Writing does not reduce, so 6/-4 stays as given. kMax must stay an integer rather than pass
    // through a double.
    EXPECT_EQ(json(Rational{6, -4}), json::parse(R"({"num": 6, "den": -4})"));
    EXPECT_TRUE(json(Rational{kMax, 1})["num"].is_number_integer());
    EXPECT_EQ(json(Rational{}), json::parse(R"({"num": 0, "den": 1})"));
}

TEST(TimeRangeJson, RoundTripAndReadOrder)
{
    const TimeRange range{{1001, 24000}, {-5, 2}};
    EXPECT_EQ(json(range).get<TimeRange>(), range);

    // begin is read before end. end lacks "num", so the read fails with 403 after begin is already
    // stored as 2/4 reduced to 1/2, and end keeps its default.
    const json written = {{"begin", {{"num", 2}, {"den", 4}}}, {"end", {{"den", 1}}}};
    TimeRange read;
    EXPECT_EQ(jsonOutcome([&] { written.get_to(read); }).id, 403);
    EXPECT_EQ(read.begin, (Rational{1, 2}));
    EXPECT_EQ(read.end, Rational{});
}

} // namespace
