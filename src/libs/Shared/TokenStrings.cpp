/*
 * Splits comma-separated tag and category text into trimmed lists sorted case-insensitively, and
 * joins lists back with commas. X01Doc's setters and getters are built on these functions. A
 * setter sets the document's changed flag only when the parsed list differs from the stored one,
 * so the same tokens in another order leave the flag alone.
 */
#include "Shared/TokenStrings.h"

#include "Shared/X01Doc.h"
#include "Util/StringHelpers.h"

#include <algorithm>

namespace vexa {

namespace {

// The "C" locale's classes, whatever locale the host process runs in.
bool isSpace(char c)
{
    // These tests are fixed so that the host's locale cannot change how text splits.
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

unsigned char toUpper(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    // Only a-z change; every other byte, including those of 128 and above, passes through as it
    // is.
    return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

// Replaces the list and marks the document changed only when the new list
// differs.
void setTokenList(X01Doc &doc, std::vector<std::string> &list, const std::string &text)
{
    std::vector<std::string> tokens = internal::split_token_string(text);
    // Both lists are sorted, so "b, a" matches a stored {a, b}.
    if (tokens == list)
        return;
    list = std::move(tokens);
    doc.changed = true;
}

} // namespace

bool lexicographical_compare_case_insensitive(std::string_view a, std::string_view b)
{
    // "apple" sorts before "Banana", while "Tag" and "tag" compare equal.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return toUpper(x) < toUpper(y); });
}

namespace internal {

std::vector<std::string> split_token_string(std::string_view text)
{
    std::vector<std::string_view> pieces = SplitByAnyChar(text, ",");
    for (std::string_view &piece : pieces)
        piece = trimmed(piece);
    // std::sort is not stable, so case-equal tokens such as "Tag" and "tag" may come out in either
    // order.
    std::sort(pieces.begin(), pieces.end(), lexicographical_compare_case_insensitive);
    return ToVectorString(pieces);
}

std::string join_string(const std::vector<std::string> &list, std::string_view separator)
{
    std::string joined;
    for (const std::string &entry : list) {
        // The separator is added before every entry but the first, found by address. An empty list
        // gives an empty string.
        if (&entry != &list.front())
            joined += separator;
        joined += entry;
    }
    return joined;
}

std::vector<std::string> ToVectorString(const std::vector<std::string_view> &views)
{
    return {views.begin(), views.end()};
}

} // namespace internal

void X01Doc::setTagsFromTokenString(const std::string &text)
{
    setTokenList(*this, tags, text);
}

void X01Doc::setCategoriesFromTokenString(const std::string &text)
{
    setTokenList(*this, categories, text);
}

std::string X01Doc::tagsAsTokenString() const
{
    return internal::join_string(tags, ",");
}

std::string X01Doc::categoriesAsTokenString() const
{
    return internal::join_string(categories, ",");
}

std::string X01Doc::description() const
{
    // isInLibrary appears as '0' or '1'.
    return "<X01Doc " + uid + " (" + name + ") " + char('0' + int(isInLibrary)) + ">";
}

} // namespace vexa
