/*
 * Converts plain C++ values to and from DValue. ToDValue widens each input to one of the stored
 * kinds: text becomes std::string, int32 becomes int64 and float becomes double, while
 * dictionaries and arrays are moved in. FromDValue reads a value back as a requested type and
 * gives nullopt when the stored kind does not fit or a number cannot cross over exactly. A double
 * becomes an integer only when it is whole and in range, and an integer becomes a floating value
 * only when it survives the round trip. Dictionaries and arrays come back as copies made by
 * makeCopy.
 */
#include "Util/DictionaryConversions.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace vexa {

namespace {

// 2^63 as a double: the first number above the 64-bit integer range. Every
// double below it and at or above -2^63 converts to int64 without overflow.
constexpr double kInt64RangeEnd = 9223372036854775808.0;

bool isWholeInt64(double number)
{
    // NaN fails every comparison and is refused, and infinities fall outside the range. Example:
    // 3.0 passes, 3.5 fails the trunc test, and 2^63 fails because the upper end is open.
    return number >= -kInt64RangeEnd && number < kInt64RangeEnd && std::trunc(number) == number;
}

// The integer a number stands for exactly, if it stands for one.
std::optional<std::int64_t> exactInt64(double number)
{
    if (!isWholeInt64(number))
        return std::nullopt;
    // The cast is exact here only because isWholeInt64 has already bounded the value to a whole
    // number in range.
    return static_cast<std::int64_t>(number);
}

// Some integers near the ends of the range round to 2^63 and would overflow
// on the way back, so the round trip is checked in the floating type.
template <typename Floating>
std::optional<Floating> exactFloating(std::int64_t integer)
{
    // Example: 2^53 + 1 rounds to 2^53 as a double, the return trip gives a different integer, and
    // so it is refused.
    const auto converted = static_cast<Floating>(integer);
    // Widening a float to double is exact, so this one check in double serves both floating types.
    const std::optional<std::int64_t> back = exactInt64(static_cast<double>(converted));
    if (!back || *back != integer)
        return std::nullopt;
    return converted;
}

} // namespace

DValue ToDValue(const char *text)
{
    // A null pointer is treated as a caller error and throws, rather than producing an empty
    // string.
    if (!text)
        throw std::logic_error("vexa::ToDValue: null text");
    return DValue(std::string(text));
}

DValue ToDValue(std::string text)
{
    return DValue(std::move(text));
}

DValue ToDValue(bool truth)
{
    return DValue(truth);
}

DValue ToDValue(std::int32_t integer)
{
    // Integers are stored only as int64; FromDValue<std::int32_t> narrows them back with a range
    // check.
    return DValue(static_cast<std::int64_t>(integer));
}

DValue ToDValue(std::int64_t integer)
{
    return DValue(integer);
}

DValue ToDValue(float number)
{
    // Floats are stored as double, and that widening loses nothing.
    return DValue(static_cast<double>(number));
}

DValue ToDValue(double number)
{
    return DValue(number);
}

DValue ToDValue(Dictionary &&dictionary)
{
    return DValue(std::move(dictionary));
}

DValue ToDValue(DArray &&array)
{
    return DValue(std::move(array));
}

template <>
std::optional<bool> FromDValue<bool>(const DValue &value)
{
    if (const bool *truth = value.getIf<bool>())
        return *truth;
    return std::nullopt;
}

template <>
std::optional<std::string> FromDValue<std::string>(const DValue &value)
{
    if (const std::string *text = value.getIf<std::string>())
        return *text;
    return std::nullopt;
}

template <>
std::optional<std::int64_t> FromDValue<std::int64_t>(const DValue &value)
{
    if (const std::int64_t *integer = value.getIf<std::int64_t>())
        return *integer;
    // A stored double counts as an integer when it is whole: 4.0 yields 4, and 4.5 yields nullopt.
    if (const double *number = value.getIf<double>())
        return exactInt64(*number);
    return std::nullopt;
}

template <>
std::optional<std::int32_t> FromDValue<std::int32_t>(const DValue &value)
{
    const std::optional<std::int64_t> wide = FromDValue<std::int64_t>(value);
    // Reading through int64 means doubles are accepted too. Values outside int32, such as 2^31,
    // give nullopt instead of wrapping.
    if (!wide || *wide < std::numeric_limits<std::int32_t>::min() || *wide > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*wide);
}

template <>
std::optional<double> FromDValue<double>(const DValue &value)
{
    if (const double *number = value.getIf<double>())
        return *number;
    if (const std::int64_t *integer = value.getIf<std::int64_t>())
        return exactFloating<double>(*integer);
    return std::nullopt;
}

template <>
std::optional<float> FromDValue<float>(const DValue &value)
{
    if (const double *number = value.getIf<double>()) {
        constexpr double kFloatMax = std::numeric_limits<float>::max();
        // Finite doubles beyond float's range are refused instead of turning into infinity, while
        // infinities and NaN pass through. Only the range is checked, so an in-range value may
        // still round.
        if (std::isfinite(*number) && std::fabs(*number) > kFloatMax)
            return std::nullopt;
        return static_cast<float>(*number);
    }
    if (const std::int64_t *integer = value.getIf<std::int64_t>())
        return exactFloating<float>(*integer);
    return std::nullopt;
}

template <>
std::optional<Dictionary> FromDValue<Dictionary>(const DValue &value)
{
    if (const Dictionary *dictionary = value.getIf<Dictionary>())
        return dictionary->makeCopy();
    return std::nullopt;
}

template <>
std::optional<DArray> FromDValue<DArray>(const DValue &value)
{
    if (const DArray *array = value.getIf<DArray>())
        return array->makeCopy();
    return std::nullopt;
}

} // namespace vexa
