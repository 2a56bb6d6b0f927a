/*
 * Table tests for four string helpers: each row gives an input and the expected result, and a
 * failing row prints its input so the case can be found. SplitByAnyChar also gets a check that its
 * pieces are views into the caller's text and not copies.
 */
#include "Util/StringHelpers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SplitByAnyChar, Table)
{
    struct Row {
        std::string text;
        std::string separators;
        std::vector<std::string> pieces;
    };
    // The rows expect empty pieces to be dropped, so leading, doubled or trailing separators give
    // nothing. An empty separator set splits after every character ("abc" gives a, b, c). An empty
    // text gives no pieces.
    const Row rows[] = {
        {",a,,b ,", ",", {"a", "b "}},
        {"abc", "", {"a", "b", "c"}},
        {",,,", ",", {}},
        {"", ",", {}},
        {"", "", {}},
        {"red; green,blue", ",; ", {"red", "green", "blue"}},
        {"single", ",", {"single"}},
    };
    for (const Row &row : rows) {
        const auto views = vexa::SplitByAnyChar(row.text, row.separators);
        // The views are copied into strings only so they can be compared with the table's vectors.
        EXPECT_EQ(std::vector<std::string>(views.begin(), views.end()), row.pieces)
            << '"' << row.text << "\" by \"" << row.separators << '"';
    }
}

TEST(SplitByAnyChar, ViewsPointIntoTheCallersText)
{
    const std::string text = "ab,cd";
    const auto views = vexa::SplitByAnyChar(text, ",");
    ASSERT_EQ(views.size(), 2u);
    // In "ab,cd" the second piece "cd" starts at offset 3, so equal pointers prove the view
    // aliases the text; the text must therefore outlive the views.
    EXPECT_EQ(views[1].data(), text.data() + 3);
}

TEST(ReplaceChars, Table)
{
    struct Row {
        std::string text, what, with, expected;
    };
    // The rows expect a left-to-right pass that never rescans inserted text: "aaa" with a→aa gives
    // six a's, and aa→b gives "ba". An empty search string leaves the text as it is.
    const Row rows[] = {
        {"aaa", "a", "aa", "aaaaaa"},
        {"aaa", "aa", "b", "ba"},
        {"abc", "", "x", "abc"},
        {"a/b/c", "/", "", "abc"},
        {"none here", "z", "y", "none here"},
        {"xx", "x", "xx", "xxxx"},
    };
    for (const Row &row : rows)
        EXPECT_EQ(vexa::ReplaceChars(row.text, row.what, row.with), row.expected)
            << row.text << " " << row.what << "->" << row.with;
}

TEST(URLDecode, Table)
{
    // Expected: %XX with two hex digits of either case is decoded, '+' stays as it is, and a '%'
    // without two hex digits after it is dropped while the text after it is kept ("%zz1" gives
    // "zz1", "%%41" gives "A").
    const std::pair<std::string, std::string> rows[] = {
        {"a%20b", "a b"},      {"100%", "100"},     {"%zz1", "zz1"},     {"%4", "4"},
        {"a+b", "a+b"},        {"%41%42", "AB"},    {"%4a%4A", "JJ"},    {"%", ""},
        {"%%41", "A"},         {"%ff", "\xff"},     {"%00x", std::string("\0x", 2)},
        {"%+1x", "+1x"},       {"%-1", "-1"},       {"%0x1", "0x1"},
    };
    for (const auto &[text, expected] : rows)
        EXPECT_EQ(vexa::URLDecode(text), expected) << text;
}

TEST(CompareCaseInsensitive, Table)
{
    struct Row {
        std::string a, b;
        bool equal;
    };
    const Row rows[] = {
        {"Tag", "tAG", true},
        {"Tag", "Tags", false},
        {"", "", true},
        {"a", "", false},
        {"Caf\xc3\xa9", "caf\xc3\xa9", true},
        {"\xc3\xa9", "\xc3\x89", false}, // bytes above 127 are compared as they are
        {"A1-_", "a1-_", true},
    };
    for (const Row &row : rows)
        EXPECT_EQ(vexa::CompareCaseInsensitive(row.a, row.b), row.equal) << row.a << " vs " << row.b;
}

} // namespace
