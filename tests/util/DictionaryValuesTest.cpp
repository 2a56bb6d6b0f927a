/*
 * Tests the conversions between plain C++ values and DValue, and the two comparisons of values.
 * FromDValue<T> gives a value only when the stored one fits T exactly. Otherwise it gives nullopt,
 * with no rounding, clamping or crossing between truth, text and numbers; floating-point targets
 * are the exception, as the float test shows. ToDValue widens int32 to the integer kind and float
 * to the number kind. TryFromDictionaryField reads one field with a required-or-optional rule.
 * operator== is strict about kind, while EpsilonEqual also lets integers and numbers meet within a
 * tolerance, deeply through trees.
 */
#include "Util/DictionaryConversions.h"
#include "Util/DictionaryEquality.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

using vexa::DArray;
using vexa::Dictionary;
using vexa::DValue;
using vexa::FromDValue;
using vexa::ToDValue;

constexpr std::int64_t kInt64Min = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kInt64Max = std::numeric_limits<std::int64_t>::max();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// 2^63 exactly: the negative is int64 min, while the positive is one past int64 max.
constexpr double kTwoTo63 = 9223372036854775808.0;

// make builds a fresh value on each call; an empty expected means the read must refuse.
template <typename T>
struct ReadRow {
    const char *what;
    std::function<DValue()> make;
    std::optional<T> expected;
};

// Compares whole optionals, so a value where nullopt was expected fails as well as a wrong value.
template <typename T>
void expectReads(std::initializer_list<ReadRow<T>> rows)
{
    for (const ReadRow<T> &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(FromDValue<T>(row.make()), row.expected);
    }
}

// number and integer fix the stored kind to double or int64, whatever type a literal would
// otherwise pick.
DValue number(double value)
{
    return ToDValue(value);
}

DValue integer(std::int64_t value)
{
    return ToDValue(value);
}

// Whole numbers are accepted, with -0.0 read as 0, and so is -2^63 because it equals int64 min.
// 2^63 is refused because int64 max is 2^63 - 1, as are fractions, NaN, infinities, truth and
// text.
TEST(FromDValue, Int64AcceptsIntegersAndWholeNumbersInRange)
{
    expectReads<std::int64_t>({
        {"integer min", [] { return integer(kInt64Min); }, kInt64Min},
        {"integer max", [] { return integer(kInt64Max); }, kInt64Max},
        {"3.0", [] { return number(3.0); }, 3},
        {"-0.0", [] { return number(-0.0); }, 0},
        {"-2^63", [] { return number(-kTwoTo63); }, kInt64Min},
        {"3.5", [] { return number(3.5); }, std::nullopt},
        {"NaN", [] { return number(kNaN); }, std::nullopt},
        {"infinity", [] { return number(kInfinity); }, std::nullopt},
        {"-infinity", [] { return number(-kInfinity); }, std::nullopt},
        {"1e19", [] { return number(1e19); }, std::nullopt},
        {"2^63", [] { return number(kTwoTo63); }, std::nullopt},
        {"-1e19", [] { return number(-1e19); }, std::nullopt},
        {"truth", [] { return ToDValue(true); }, std::nullopt},
        {"text", [] { return ToDValue("3"); }, std::nullopt},
    });
}

// The int32 range is -2147483648 to 2147483647 for both kinds: 2147483648 and -2147483649 are
// refused whether stored as integer or number.
TEST(FromDValue, Int32AcceptsOnlyItsRange)
{
    expectReads<std::int32_t>({
        {"integer 2147483648", [] { return integer(2147483648); }, std::nullopt},
        {"integer -2147483648", [] { return integer(-2147483648); }, std::numeric_limits<std::int32_t>::min()},
        {"integer -2147483649", [] { return integer(-2147483649); }, std::nullopt},
        {"integer min", [] { return integer(kInt64Min); }, std::nullopt},
        {"2147483647.0", [] { return number(2147483647.0); }, 2147483647},
        {"2147483648.0", [] { return number(2147483648.0); }, std::nullopt},
        {"-2147483649.0", [] { return number(-2147483649.0); }, std::nullopt},
        {"1.5", [] { return number(1.5); }, std::nullopt},
        {"NaN", [] { return number(kNaN); }, std::nullopt},
        {"1e300", [] { return number(1e300); }, std::nullopt},
        {"truth", [] { return ToDValue(false); }, std::nullopt},
    });
}

// An integer is accepted only if converting to double and back gives the same integer. 2^53 + 1
// becomes 2^53, and int64 max becomes 2^63, so both are refused; 2^60 and int64 min are exact.
// Stored numbers pass as they are, infinity included.
TEST(FromDValue, DoubleAcceptsIntegersThatSurviveTheRoundTrip)
{
    expectReads<double>({
        {"2^53", [] { return integer(std::int64_t{1} << 53); }, 9007199254740992.0},
        {"2^53 + 1", [] { return integer((std::int64_t{1} << 53) + 1); }, std::nullopt},
        {"2^60", [] { return integer(std::int64_t{1} << 60); }, 1152921504606846976.0},
        {"integer max rounds to 2^63", [] { return integer(kInt64Max); }, std::nullopt},
        {"integer min", [] { return integer(kInt64Min); }, -kTwoTo63},
        {"number", [] { return number(-2.25); }, -2.25},
        {"infinity", [] { return number(kInfinity); }, kInfinity},
        {"truth", [] { return ToDValue(true); }, std::nullopt},
        {"text", [] { return ToDValue("1"); }, std::nullopt},
    });
    // NaN is checked on its own because NaN never compares equal, so a row in expectReads could
    // not match it.
    const std::optional<double> nan = FromDValue<double>(number(kNaN));
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
}

// Finite numbers above float max, such as 1e39, are refused, while infinities pass and 0.1 is
// accepted though it rounds. Integers must be exact in float, which has a 24-bit significand:
// 16777217 would become 16777216, so it is refused, while -2^63 is exact.
TEST(FromDValue, FloatAcceptsItsRangeAndPassesNonFiniteNumbers)
{
    constexpr float kFloatInfinity = std::numeric_limits<float>::infinity();
    expectReads<float>({
        {"1e38", [] { return number(1e38); }, 1e38f},
        {"float max", [] { return number(3.4028234663852886e38); }, std::numeric_limits<float>::max()},
        {"1e39", [] { return number(1e39); }, std::nullopt},
        {"-1e39", [] { return number(-1e39); }, std::nullopt},
        {"infinity", [] { return number(kInfinity); }, kFloatInfinity},
        {"-infinity", [] { return number(-kInfinity); }, -kFloatInfinity},
        {"0.1 rounds", [] { return number(0.1); }, 0.1f},
        {"integer 2^24", [] { return integer(16777216); }, 16777216.0f},
        {"integer 2^24 + 1", [] { return integer(16777217); }, std::nullopt},
        {"integer max rounds to 2^63", [] { return integer(kInt64Max); }, std::nullopt},
        {"integer min", [] { return integer(kInt64Min); }, -9223372036854775808.0f},
        {"truth", [] { return ToDValue(true); }, std::nullopt},
    });
    const std::optional<float> nan = FromDValue<float>(number(kNaN));
    ASSERT_TRUE(nan);
    EXPECT_TRUE(std::isnan(*nan));
}

// Truth reads only from truth and text only from text; integer 1, number 1.0 and the text "true"
// are all refused as bool.
TEST(FromDValue, NoConversionCrossesTruthTextAndNumbers)
{
    expectReads<bool>({
        {"truth", [] { return ToDValue(true); }, true},
        {"integer 1", [] { return integer(1); }, std::nullopt},
        {"number 1", [] { return number(1.0); }, std::nullopt},
        {"text", [] { return ToDValue("true"); }, std::nullopt},
    });
    expectReads<std::string>({
        {"text", [] { return ToDValue(std::string("words")); }, "words"},
        {"integer", [] { return integer(1); }, std::nullopt},
        {"truth", [] { return ToDValue(true); }, std::nullopt},
    });
}

// The Dictionary that comes back is a copy: adding "y" to it leaves the stored one at one item.
// Asking for the other tree kind gives nullopt.
TEST(FromDValue, NestedTreesComeBackAsDeepCopies)
{
    Dictionary nested;
    nested.set("x", 1);
    const DValue value = ToDValue(std::move(nested));
    std::optional<Dictionary> copy = FromDValue<Dictionary>(value);
    ASSERT_TRUE(copy);
    copy->set("y", 2);
    EXPECT_EQ(value.getIf<Dictionary>()->items.size(), 1u);
    EXPECT_FALSE(FromDValue<DArray>(value));

    DArray array;
    array.values.push_back(ToDValue("a"));
    const DValue arrayValue = ToDValue(std::move(array));
    ASSERT_TRUE(FromDValue<DArray>(arrayValue));
    EXPECT_EQ(FromDValue<DArray>(arrayValue)->values.size(), 1u);
    EXPECT_FALSE(FromDValue<Dictionary>(arrayValue));
}

TEST(ToDValue, WrapsEachPlainTypeInItsKind)
{
    EXPECT_EQ(*ToDValue(std::int32_t{-7}).getIf<std::int64_t>(), -7);
    // The float 0.1f is widened as it is, so the stored double equals 0.1f, not 0.1.
    EXPECT_EQ(*ToDValue(0.1f).getIf<double>(), static_cast<double>(0.1f));
    EXPECT_EQ(*ToDValue("text").getIf<std::string>(), "text");
    EXPECT_EQ(*ToDValue(false).getIf<bool>(), false);
    // Index 5 is the array kind, as in the Dictionary tests.
    EXPECT_EQ(ToDValue(DArray()).content().index(), 5u);
    const char *nothing = nullptr;
    EXPECT_THROW(ToDValue(nothing), std::logic_error);
}

// The bool template argument marks the field as required. A found field of the right kind is read
// and gives true. A missing field gives false if required and true if optional. A field of the
// wrong kind gives false either way. Only a successful read changes the output.
TEST(TryFromDictionaryField, RequiredAndOptionalFields)
{
    Dictionary dictionary;
    dictionary.set("number", 2.5);
    dictionary.set("text", "x");

    double read = -1;
    EXPECT_TRUE((vexa::TryFromDictionaryField<double, true>(dictionary, "number", read)));
    EXPECT_EQ(read, 2.5);

    read = -1;
    EXPECT_FALSE((vexa::TryFromDictionaryField<double, true>(dictionary, "missing", read)));
    EXPECT_TRUE((vexa::TryFromDictionaryField<double, false>(dictionary, "missing", read)));
    EXPECT_EQ(read, -1);
    EXPECT_FALSE((vexa::TryFromDictionaryField<double, true>(dictionary, "text", read)));
    EXPECT_FALSE((vexa::TryFromDictionaryField<double, false>(dictionary, "text", read)));
    EXPECT_EQ(read, -1);
}

DValue dictionaryOf(std::initializer_list<std::pair<const char *, double>> items)
{
    Dictionary dictionary;
    for (const auto &[key, value] : items)
        dictionary.set(key, value);
    return ToDValue(std::move(dictionary));
}

DValue arrayOf(std::initializer_list<double> values)
{
    DArray array;
    for (double value : values)
        array.values.push_back(ToDValue(value));
    return ToDValue(std::move(array));
}

// exact is the expected result of ==, and tolerant that of EpsilonEqual with the given tolerance.
struct EqualityRow {
    const char *what;
    std::function<DValue()> a;
    std::function<DValue()> b;
    double tolerance;
    bool exact;
    bool tolerant;
};

// The rows show: == never matches integer with number, while EpsilonEqual does. A difference equal
// to the tolerance passes (5 and 6 within 1.0). A NaN tolerance, or NaN values, match nothing. The
// integer extremes differ by about 1.84e19, so they fail within 1e19 and pass within 2e19, with no
// overflow. Equal infinities match only under ==. Dictionaries ignore key order, while arrays keep
// it.
TEST(DictionaryEquality, ValuesUnderBothComparisons)
{
    const EqualityRow rows[] = {
        {"integer 1 and number 1.0", [] { return integer(1); }, [] { return number(1.0); }, 0.0, false, true},
        {"number 1.0 and integer 1", [] { return number(1.0); }, [] { return integer(1); }, 0.0, false, true},
        {"integers 5 and 6 within 0.9", [] { return integer(5); }, [] { return integer(6); }, 0.9, false, false},
        {"integers 5 and 6 within 1.0", [] { return integer(5); }, [] { return integer(6); }, 1.0, false, true},
        {"equal integers within -0.5", [] { return integer(5); }, [] { return integer(5); }, -0.5, true, true},
        {"equal integers within -1", [] { return integer(5); }, [] { return integer(5); }, -1.0, true, false},
        {"integers within NaN", [] { return integer(5); }, [] { return integer(5); }, kNaN, true, false},
        {"integer extremes within 1e19", [] { return integer(kInt64Min); }, [] { return integer(kInt64Max); }, 1e19,
         false, false},
        {"integer extremes within 2e19", [] { return integer(kInt64Min); }, [] { return integer(kInt64Max); }, 2e19,
         false, true},
        {"integer extremes within infinity", [] { return integer(kInt64Max); }, [] { return integer(kInt64Min); },
         kInfinity, false, true},
        {"numbers 5.0 and 6.0 within 0.9", [] { return number(5.0); }, [] { return number(6.0); }, 0.9, false, false},
        {"numbers 5.0 and 6.0 within 1.0", [] { return number(5.0); }, [] { return number(6.0); }, 1.0, false, true},
        {"integer 5 and number 5.5 within 0.5", [] { return integer(5); }, [] { return number(5.5); }, 0.5, false,
         true},
        {"number 5.6 and integer 5 within 0.5", [] { return number(5.6); }, [] { return integer(5); }, 0.5, false,
         false},
        {"NaN and NaN", [] { return number(kNaN); }, [] { return number(kNaN); }, 1.0, false, false},
        {"number and NaN tolerance", [] { return number(1.0); }, [] { return number(1.0); }, kNaN, true, false},
        {"+0 and -0", [] { return number(0.0); }, [] { return number(-0.0); }, 0.0, true, true},
        {"infinities", [] { return number(kInfinity); }, [] { return number(kInfinity); }, 0.0, true, false},
        {"truth values", [] { return ToDValue(true); }, [] { return ToDValue(true); }, 0.0, true, true},
        {"truth and integer 1", [] { return ToDValue(true); }, [] { return integer(1); }, 1.0, false, false},
        {"texts", [] { return ToDValue("abc"); }, [] { return ToDValue("abc"); }, 0.0, true, true},
        {"texts of other length", [] { return ToDValue("abc"); }, [] { return ToDValue(std::string("abc\0", 4)); },
         0.0, false, false},
        {"text and number", [] { return ToDValue("1"); }, [] { return number(1.0); }, 1.0, false, false},
        {"dictionaries in other order", [] { return dictionaryOf({{"a", 1}, {"b", 2}}); },
         [] { return dictionaryOf({{"b", 2}, {"a", 1}}); }, 0.0, true, true},
        {"dictionaries within tolerance", [] { return dictionaryOf({{"a", 1}, {"b", 2}}); },
         [] { return dictionaryOf({{"b", 2.1}, {"a", 1}}); }, 0.2, false, true},
        {"dictionaries of other counts", [] { return dictionaryOf({{"a", 1}}); },
         [] { return dictionaryOf({{"a", 1}, {"b", 2}}); }, 1.0, false, false},
        {"dictionaries with other keys", [] { return dictionaryOf({{"a", 1}}); }, [] { return dictionaryOf({{"A", 1}}); },
         1.0, false, false},
        {"empty dictionaries", [] { return dictionaryOf({}); }, [] { return dictionaryOf({}); }, 0.0, true, true},
        {"arrays", [] { return arrayOf({1, 2}); }, [] { return arrayOf({1, 2}); }, 0.0, true, true},
        {"arrays in other order", [] { return arrayOf({1, 2}); }, [] { return arrayOf({2, 1}); }, 0.5, false, false},
        {"arrays within tolerance", [] { return arrayOf({1, 2}); }, [] { return arrayOf({1.5, 2}); }, 0.5, false,
         true},
        {"arrays of other lengths", [] { return arrayOf({1}); }, [] { return arrayOf({1, 1}); }, 1.0, false, false},
        {"array and dictionary", [] { return arrayOf({}); }, [] { return dictionaryOf({}); }, 1.0, false, false},
    };
    // Each comparison gets freshly built values from the row's factories.
    for (const EqualityRow &row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(row.a() == row.b(), row.exact);
        EXPECT_EQ(vexa::EpsilonEqual(row.a(), row.b(), row.tolerance), row.tolerant);
    }
}

TEST(DictionaryEquality, NestedTreesCompareDeeply)
{
    // A leaf number sits in a dictionary inside an array inside a dictionary, so the tolerance
    // must reach three levels down.
    const auto tree = [](double leaf) {
        Dictionary inner;
        inner.set("leaf", leaf);
        DArray list;
        list.values.push_back(ToDValue(std::move(inner)));
        Dictionary outer;
        outer.set("list", std::move(list));
        outer.set("name", "tree");
        return outer;
    };
    EXPECT_TRUE(tree(1.0) == tree(1.0));
    EXPECT_FALSE(tree(1.0) == tree(1.01));
    EXPECT_TRUE(vexa::EpsilonEqual(tree(1.0), tree(1.01), 0.1));
    EXPECT_FALSE(vexa::EpsilonEqual(tree(1.0), tree(1.2), 0.1));
    EXPECT_TRUE(tree(1.0).findIf<DArray>("list")->makeCopy() == tree(1.0).findIf<DArray>("list")->makeCopy());
}

} // namespace
