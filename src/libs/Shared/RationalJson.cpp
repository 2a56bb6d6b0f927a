/*
 * Writes Rationals to JSON unchanged and reads them back in lowest terms with a positive
 * denominator. When the reduced ratio cannot be stored as 64-bit integers, reading raises the
 * library's out-of-range error.
 */
#include "Shared/RationalJson.h"

#include "Shared/JsonNumbers.h"

#include <cstdint>
#include <limits>
#include <numeric>
#include <string>

namespace vexa {

namespace {

// Unsigned, so that the most negative integer has a magnitude too.
std::uint64_t magnitude(std::int64_t number)
{
    // The negation happens in unsigned arithmetic, so -2^63 gives 2^63 without signed overflow.
    return number < 0 ? 0 - std::uint64_t(number) : std::uint64_t(number);
}

Rational lowestTerms(const Rational &ratio, const nlohmann::json &context)
{
    std::uint64_t num = magnitude(ratio.num);
    std::uint64_t den = magnitude(ratio.den);
    // gcd(0, 0) is 0, so 0/0 skips the division and stays 0/0. gcd(0, 5) is 5, so 0/5 becomes 0/1.
    if (const std::uint64_t divisor = std::gcd(num, den)) {
        num /= divisor;
        den /= divisor;
    }
    // The sign comes from the original signs, and a zero numerator is never negative, so 0/-5
    // reads as 0/1.
    const bool negative = num != 0 && (ratio.num < 0) != (ratio.den < 0);
    constexpr std::uint64_t highest = std::numeric_limits<std::int64_t>::max();
    // A negative result may reach 2^63 because -2^63 fits. For -2^63 / -1 the result is positive
    // 2^63, which does not fit, so it throws.
    if (den > highest || num > highest + (negative ? 1 : 0))
        throw nlohmann::json::out_of_range::create(406,
                                                   "number overflow: the ratio " + std::to_string(ratio.num) + "/" +
                                                       std::to_string(ratio.den) +
                                                       " has no lowest terms that fit 64-bit integers",
                                                   &context);
    // 0 - num wraps in unsigned arithmetic to the two's-complement pattern of the negative value.
    return {std::int64_t(negative ? 0 - num : num), std::int64_t(den)};
}

} // namespace

void to_json(nlohmann::json &j, const Rational &value)
{
    j = {{"num", value.num}, {"den", value.den}};
}

void from_json(const nlohmann::json &j, Rational &value)
{
    value.num = narrowJsonNumber<std::int64_t>(j.at("num"));
    value.den = narrowJsonNumber<std::int64_t>(j.at("den"));
    // Both members are already stored before this call, so a throw leaves them in their unreduced
    // form.
    value = lowestTerms(value, j);
}

} // namespace vexa
