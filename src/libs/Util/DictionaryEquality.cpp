/*
 * Defines exact equality and tolerance-based equality for DValue, Dictionary and DArray. Both
 * share one container walk: dictionaries match when they are the same size and every key of the
 * first is found in the second with a matching value, and arrays match element by element in
 * order. Values are compared by visiting both variants. Different kinds never match, nested
 * containers recurse through their pointers, and other kinds use their own ==. EpsilonEqual
 * differs only for numbers, where an int64 and a double may match each other within the tolerance.
 */
#include "Util/DictionaryEquality.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace vexa {

namespace {

// Both comparisons share the shape of the containers and differ only in how
// two values match.
template <typename ValueMatch>
bool dictionariesMatch(const Dictionary &a, const Dictionary &b, ValueMatch valueMatch)
{
    // Sizes are compared first, and the lookups then run only from a into b.
    if (a.items.size() != b.items.size())
        return false;
    return std::all_of(a.items.begin(), a.items.end(), [&](const Dictionary::Item &item) {
        const DValue *other = b.find(item.first);
        return other && valueMatch(item.second, *other);
    });
}

template <typename ValueMatch>
bool arraysMatch(const DArray &a, const DArray &b, ValueMatch valueMatch)
{
    // This form of std::equal reads b over the length of a, so the size test must come first.
    return a.values.size() == b.values.size() &&
           std::equal(a.values.begin(), a.values.end(), b.values.begin(), valueMatch);
}

// Nested containers are held by unique_ptr, so comparing them has to go through the pointees
// rather than the pointers.
template <typename T>
constexpr bool isNested = std::is_same_v<T, std::unique_ptr<Dictionary>> || std::is_same_v<T, std::unique_ptr<DArray>>;

// |a - b| of two integers cannot overflow in unsigned arithmetic.
std::uint64_t distance(std::int64_t a, std::int64_t b)
{
    const auto ua = static_cast<std::uint64_t>(a);
    const auto ub = static_cast<std::uint64_t>(b);
    // Example: for a = 5 and b = -3, ua - ub is 8 modulo 2^64, which is exactly the distance. At
    // the extremes of int64 the signed difference would overflow.
    return a > b ? ua - ub : ub - ua;
}

bool integersWithin(std::int64_t a, std::int64_t b, double tolerance)
{
    // Integers lie a whole number apart, so the fraction of the tolerance cannot matter: 2.9
    // allows a distance of 2. A NaN tolerance, or one of -1 or less, matches nothing.
    const double whole = std::trunc(tolerance);
    if (std::isnan(whole) || whole < 0)
        return false;
    // 2^64: every distance is below it, and smaller tolerances convert safely.
    constexpr double kUint64RangeEnd = 18446744073709551616.0;
    // A tolerance of 2^64 or more matches any two integers. Smaller ones are cast only after that
    // test, which keeps the cast in range.
    return whole >= kUint64RangeEnd || distance(a, b) <= static_cast<std::uint64_t>(whole);
}

bool numberWithin(double number, double centre, double tolerance)
{
    // The number is tested against a range around centre; a NaN anywhere makes both tests false.
    return centre - tolerance <= number && number <= centre + tolerance;
}

} // namespace

bool operator==(const DValue &a, const DValue &b)
{
    return std::visit(
        [](const auto &x, const auto &y) {
            using X = std::decay_t<decltype(x)>;
            using Y = std::decay_t<decltype(y)>;
            // if constexpr drops the other branches for each pair of kinds, so the lambda compiles
            // for every combination, including pairs that have no == between them.
            if constexpr (!std::is_same_v<X, Y>)
                return false;
            else if constexpr (isNested<X>)
                return *x == *y;
            else
                return x == y;
        },
        a.content(), b.content());
}

bool operator==(const Dictionary &a, const Dictionary &b)
{
    return dictionariesMatch(a, b, [](const DValue &x, const DValue &y) { return x == y; });
}

bool operator==(const DArray &a, const DArray &b)
{
    return arraysMatch(a, b, [](const DValue &x, const DValue &y) { return x == y; });
}

bool EpsilonEqual(const DValue &a, const DValue &b, double tolerance)
{
    return std::visit(
        [tolerance](const auto &x, const auto &y) {
            using X = std::decay_t<decltype(x)>;
            using Y = std::decay_t<decltype(y)>;
            // The four numeric pairs are handled first, so an int64 and a double can match within
            // the tolerance. Every other pair of different kinds is unequal, as in operator==.
            if constexpr (std::is_same_v<X, std::int64_t> && std::is_same_v<Y, std::int64_t>)
                return integersWithin(x, y, tolerance);
            else if constexpr (std::is_same_v<X, std::int64_t> && std::is_same_v<Y, double>)
                return numberWithin(static_cast<double>(x), y, tolerance);
            else if constexpr (std::is_same_v<X, double> && std::is_same_v<Y, std::int64_t>)
                return numberWithin(static_cast<double>(y), x, tolerance);
            else if constexpr (std::is_same_v<X, double> && std::is_same_v<Y, double>)
                return std::fabs(x - y) <= tolerance;
            else if constexpr (!std::is_same_v<X, Y>)
                return false;
            else if constexpr (isNested<X>)
                return EpsilonEqual(*x, *y, tolerance);
            else
                return x == y;
        },
        a.content(), b.content());
}

bool EpsilonEqual(const Dictionary &a, const Dictionary &b, double tolerance)
{
    return dictionariesMatch(
        a, b, [tolerance](const DValue &x, const DValue &y) { return EpsilonEqual(x, y, tolerance); });
}

bool EpsilonEqual(const DArray &a, const DArray &b, double tolerance)
{
    return arraysMatch(a, b,
                       [tolerance](const DValue &x, const DValue &y) { return EpsilonEqual(x, y, tolerance); });
}

} // namespace vexa
