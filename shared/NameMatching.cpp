/*
 * Matches look names with only ASCII letters folded to lower case, so no result depends on the
 * locale; normalize, iequals and ci_less all fold through asciiLower.
 */
#include "shared/NameMatching.h"

#include <algorithm>

namespace {

template <typename Char>
Char asciiLower(Char c)
{
    // Only 'A' to 'Z' change; bytes above 127 and other wide characters pass through as they are.
    return (c >= Char('A') && c <= Char('Z')) ? Char(c - Char('A') + Char('a')) : c;
}

template <typename Char>
bool equalIgnoringAsciiCase(const std::basic_string<Char> &a, const std::basic_string<Char> &b)
{
    return std::ranges::equal(a, b, [](Char x, Char y) { return asciiLower(x) == asciiLower(y); });
}

} // namespace

bool alphanumeric_predicate(char c)
{
    // Widened to unsigned first, so that where char is signed a byte such as 0xE9 is 233, not
    // negative.
    const auto byte = static_cast<unsigned char>(c);
    const bool digit = byte >= '0' && byte <= '9';
    const bool letter = asciiLower(byte) >= 'a' && asciiLower(byte) <= 'z';
    return !digit && !letter;
}

std::string normalize(std::string s)
{
    std::erase_if(s, alphanumeric_predicate);
    return s;
}

bool iequals(const std::string &a, const std::string &b)
{
    return equalIgnoringAsciiCase(a, b);
}

bool iequals(const std::wstring &a, const std::wstring &b)
{
    return equalIgnoringAsciiCase(a, b);
}

bool ci_less::operator()(const std::string &a, const std::string &b) const
{
    return std::ranges::lexicographical_compare(a, b, [](char x, char y) {
        return asciiLower(static_cast<unsigned char>(x)) < asciiLower(static_cast<unsigned char>(y));
    });
}
