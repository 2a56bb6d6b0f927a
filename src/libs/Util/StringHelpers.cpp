/*
 * Small text helpers on standard strings: splitting on any of a set of characters, case-blind
 * comparison, substring replacement and percent-decoding.
 */
#include "Util/StringHelpers.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace vexa {

std::vector<std::string_view> SplitByAnyChar(std::string_view text, std::string_view separators)
{
    std::vector<std::string_view> pieces;
    // With no separators, every character becomes its own piece.
    if (separators.empty()) {
        for (std::size_t i = 0; i < text.size(); ++i)
            pieces.push_back(text.substr(i, 1));
        return pieces;
    }
    // Runs of separators, and those at either end, give no empty pieces: "a,,b," with "," gives
    // "a" and "b". When end is npos, the last piece runs to the text's end.
    std::size_t start = text.find_first_not_of(separators);
    while (start != std::string_view::npos) {
        const std::size_t end = text.find_first_of(separators, start);
        pieces.push_back(text.substr(start, end - start));
        start = text.find_first_not_of(separators, end);
    }
    return pieces;
}

bool CompareCaseInsensitive(const std::string &a, const std::string &b)
{
    // The four-iterator form makes texts of different length unequal; tolower is given unsigned
    // char values.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string ReplaceChars(std::string text, const std::string &what, const std::string &with)
{
    if (what.empty())
        return text;
    for (std::size_t position = text.find(what); position != std::string::npos;
         position = text.find(what, position + with.size())) {
        text.replace(position, what.size(), with);
    }
    return text;
}

std::string URLDecode(const std::string &text)
{
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            decoded.push_back(text[i]);
            continue;
        }
        // Exactly two hexadecimal digits: from_chars takes no sign or prefix
        // for an unsigned value and never looks at the locale.
        if (i + 2 < text.size()) {
            const char *digits = text.data() + i + 1;
            unsigned int byte = 0;
            const auto [end, error] = std::from_chars(digits, digits + 2, byte, 16);
            if (error == std::errc() && end == digits + 2) {
                decoded.push_back(static_cast<char>(byte));
                // Skips the two digits the byte was read from.
                i += 2;
            }
        }
    }
    return decoded;
}

} // namespace vexa
