/*
 * Checks the name helpers the catalogue relies on. normalize keeps only ASCII letters and digits.
 * iequals compares narrow or wide strings, folding ASCII case alone. ci_less orders by lower-cased
 * unsigned bytes, with a prefix before any longer string. Each test runs a table of cases and
 * streams the inputs when one fails.
 */
#include "shared/NameMatching.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Normalize, KeepsOnlyAsciiLettersAndDigitsInOrder)
{
    struct Case {
        std::string input;
        std::string expected;
    };
    // Each byte just outside a range is dropped: '@' before 'A', '[' after 'Z', '`' before 'a',
    // '{' after 'z'. Bytes of 0x80 and above vanish rather than fold to a base letter. The
    // three-byte string built with an explicit length shows that a zero byte is skipped without
    // ending the walk.
    const Case cases[] = {
        {"ARRI Log C", "ARRILogC"},
        {"HDR10 REC2020 PQ1000", "HDR10REC2020PQ1000"},
        {" -_.:/\t\r\n", ""},
        {"", ""},
        {"Caf\xc3\xa9 Cr\xc3\xa8me", "CafCrme"},
        {"\x80\xff" "a\x7f" "Z", "aZ"},
        {"09azAZ@[`{", "09azAZ"},
        {std::string("a\0b", 3), "ab"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(normalize(c.input), c.expected) << c.input;
}

TEST(Iequals, ComparesAsciiLettersIgnoringCaseOnly)
{
    struct Case {
        std::string a;
        std::string b;
        bool equal;
    };
    const Case cases[] = {
        {"sRGB", "SRGB", true},
        {"", "", true},
        {"ARRI", "ARRILogC", false},
        {"ARRILogC", "ARRI", false},
        {"Major C sharp", "MAJOR C SHARP", true},
        // '@' and '`' sit next to the letters, '[' and '{' just after them.
        {"@", "`", false},
        {"[", "{", false},
        // Bytes above 0x7f are never folded.
        {"\xc9", "\xe9", false},
        {"\xe9", "\xe9", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(iequals(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

TEST(Iequals, WideStringsFollowTheSameAsciiRule)
{
    EXPECT_TRUE(iequals(std::wstring(L"sRGB"), std::wstring(L"SRGB")));
    EXPECT_FALSE(iequals(std::wstring(L"sRGB"), std::wstring(L"SRG")));
    EXPECT_FALSE(iequals(std::wstring(L"\u00e9"), std::wstring(L"\u00c9")));
}

TEST(CiLess, OrdersByLowerCasedUnsignedBytesWithPrefixFirst)
{
    struct Case {
        std::string a;
        std::string b;
        bool less;
    };
    // Neither "ARRILogC" nor "ARRILOGC" is less than the other, so a container keyed by ci_less
    // holds them as one key. '_' (0x5F) sorting before 'A' (0x41) shows that 'A' is folded to 'a'
    // (0x61) before the bytes are compared.
    const Case cases[] = {
        {"ARRILogC", "ARRILOGC", false},
        {"ARRILOGC", "ARRILogC", false},
        {"ARRI", "arrilogc", true},
        {"arrilogc", "ARRI", false},
        {"", "a", true},
        {"a", "", false},
        {"B", "a", false},
        {"a", "B", true},
        // '_' lies between the upper- and lower-case letters: folding decides.
        {"_", "a", true},
        {"_", "A", true},
        // A byte of 0x80 and above sorts after every ASCII byte.
        {"\xe9", "z", false},
        {"z", "\xe9", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ci_less{}(c.a, c.b), c.less) << c.a << " < " << c.b;
}

} // namespace
