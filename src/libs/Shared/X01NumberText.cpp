/*
 * Converts numbers to and from look-document text without depending on the process locale.
 * parseLeadingNumber skips white space and a sign itself and rejects forms that from_chars would
 * accept wrongly. It then lets from_chars parse decimal or hex text. When the value is out of
 * range, exceedsRange estimates the magnitude to choose infinity or zero, and the sign is applied
 * last. numberText formats with fmt, which ignores the locale by default.
 */
#include "Shared/X01NumberText.h"

#include "Spdlog/Format.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace vexa::internal {

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool startsWithHexPrefix(std::string_view text)
{
    return text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
}

// Saturates far beyond any exponent that could still matter.
long long exponentValue(std::string_view text)
{
    constexpr long long kSaturation = 1'000'000'000;
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    long long value = 0;
    for (const char c : text) {
        if (!isDigit(c))
            break;
        // The cap keeps value * 10 far inside long long, so a run of thousands of digits cannot
        // overflow.
        value = std::min(value * 10 + (c - '0'), kSaturation);
    }
    return negative ? -value : value;
}

// For text that parsed but lies outside the type's range: whether it is too
// large (rather than too small). Only the sign of the order of magnitude
// matters, and out-of-range texts are far from zero on either side.
bool exceedsRange(std::string_view number, bool hex)
{
    const long long digitWeight = hex ? 4 : 1; // hexadecimal exponents count binary places
    const std::size_t exponentMark = number.find_first_of(hex ? "pP" : "eE");
    const std::string_view mantissa = number.substr(0, exponentMark);
    const long long exponent =
        exponentMark == std::string_view::npos ? 0 : exponentValue(number.substr(exponentMark + 1));

    const std::size_t point = mantissa.find('.');
    std::string_view integerPart = mantissa.substr(0, point);
    // Leading zeros are dropped so that "000.5e1" is judged through the fraction branch.
    integerPart.remove_prefix(std::min(integerPart.find_first_not_of('0'), integerPart.size()));
    // Example: "123.4e-5" has three integer digits, and 3 - 5 = -2, so it is too small and becomes
    // zero. "1e400" gives 1 + 400 > 0, which is too large and becomes infinity.
    if (!integerPart.empty())
        return static_cast<long long>(integerPart.size()) * digitWeight + exponent > 0;
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    const std::size_t leadingZeros = std::min(fraction.find_first_not_of('0'), fraction.size());
    // Example: "0.0001e-400" has three leading zeros, and -400 - 3 < 0, so it becomes zero. For
    // hex "0.01p2000", each zero weighs 4, and 2000 - 4 > 0, so it becomes infinity.
    return exponent - static_cast<long long>(leadingZeros) * digitWeight > 0;
}

} // namespace

template <typename T>
std::optional<T> parseLeadingNumber(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    const bool hex = startsWithHexPrefix(text);
    // from_chars with chars_format::hex does not accept the "0x" prefix, so the prefix is removed
    // here first.
    if (hex)
        text.remove_prefix(2);
    // from_chars would take a second sign, and "inf" or "nan" after "0x".
    if (text.empty() || text.front() == '+' || text.front() == '-' ||
        (hex && !isHexDigit(text.front()) && text.front() != '.'))
        return std::nullopt;

    T value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value,
                                              hex ? std::chars_format::hex : std::chars_format::general);
    // invalid_argument means no number starts the text, and the caller gets an empty result.
    if (error == std::errc::invalid_argument)
        return std::nullopt;
    if (error == std::errc::result_out_of_range) {
        const std::string_view number = text.substr(0, std::size_t(end - text.data()));
        // Only the consumed prefix is examined. The chosen infinity or zero still receives the
        // sign below, giving -inf or -0.
        value = exceedsRange(number, hex) ? std::numeric_limits<T>::infinity() : T(0);
    }
    return negative ? -value : value;
}

// The template body lives in this file, so only these two types are available to other files.
template std::optional<float> parseLeadingNumber<float>(std::string_view text);
template std::optional<double> parseLeadingNumber<double>(std::string_view text);

std::string numberText(double value)
{
    return fmt::format("{:.5g}", value);
}

} // namespace vexa::internal
