/*
 * Checks that GenerateUUID gives 36 characters of lowercase hex with hyphens at positions 8, 13,
 * 18 and 23. The result must pass ValidateUUID both as generated and in upper case, and 100 calls
 * must give 100 distinct values. A table then pins down which texts ValidateUUID accepts.
 */
#include "Util/UUID.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>

namespace {

TEST(GenerateUUID, LowerCaseRfc4122TextAndFreshEachTime)
{
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string uuid = vexa::GenerateUUID();
        ASSERT_EQ(uuid.size(), 36u);
        for (std::size_t position = 0; position < uuid.size(); ++position) {
            const char c = uuid[position];
            // These four positions hold the hyphens of the 8-4-4-4-12 layout; every other position
            // must be a lowercase hex digit.
            if (position == 8 || position == 13 || position == 18 || position == 23)
                EXPECT_EQ(c, '-') << uuid;
            else
                EXPECT_TRUE(('0' <= c && c <= '9') || ('a' <= c && c <= 'f')) << uuid;
        }
        EXPECT_TRUE(vexa::ValidateUUID(uuid)) << uuid;
        std::string upper = uuid;
        // An upper-case copy must validate too, showing that validation ignores case while
        // generation writes lower case.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](char c) { return char(std::toupper(static_cast<unsigned char>(c))); });
        EXPECT_TRUE(vexa::ValidateUUID(upper)) << upper;
        seen.insert(uuid);
    }
    // The set collapses duplicates, so a size of 100 means no call repeated an earlier value.
    EXPECT_EQ(seen.size(), 100u);
}

TEST(ValidateUUID, Table)
{
    // Position 14 holds the version digit: 0, 1, 4 and 5 are accepted, while 6 and 9 are refused.
    // Position 19 holds the variant: 8, 9, a and B pass, while c, 7 and C fail. Braces,
    // surrounding whitespace, a missing hyphen, a non-hex digit and the empty text are all
    // refused.
    const std::pair<std::string, bool> rows[] = {
        {"123e4567-e89b-42d3-a456-426614174000", true},
        {"123E4567-E89B-12D3-B456-426614174000", true},
        {"00000000-0000-0000-8000-000000000000", true},
        {"123e4567-e89b-52d3-9456-426614174000", true},
        {"123e4567-e89b-62d3-a456-426614174000", false}, // version 6
        {"123e4567-e89b-92d3-a456-426614174000", false}, // version 9
        {"123e4567-e89b-42d3-c456-426614174000", false}, // variant c
        {"123e4567-e89b-42d3-7456-426614174000", false}, // variant 7
        {"123e4567-e89b-42d3-C456-426614174000", false}, // variant C
        {"123e4567e89b-42d3-a456-426614174000", false},  // missing hyphen
        {"{123e4567-e89b-42d3-a456-426614174000}", false},
        {" 123e4567-e89b-42d3-a456-426614174000", false},
        {"123e4567-e89b-42d3-a456-426614174000\n", false},
        {"123e4567-e89b-42d3-a456-42661417400g", false},
        {"", false},
    };
    for (const auto &[text, valid] : rows)
        EXPECT_EQ(vexa::ValidateUUID(text), valid) << text;
}

} // namespace
