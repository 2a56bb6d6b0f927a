/*
 * Checks the built-in name tables as data: the g_allLUTs descriptors with their order, pointers
 * and row counts, and the placeholder each table but g_postProcessLUT starts with. It also checks
 * that names stay distinct once normalised and compared ignoring case, that no row has a uid, the
 * shape of the palette options list, the spellings kept as written, and the table-to-category
 * pairs in g_knownCategoriesMatch.
 */
#include "shared/LUTNameTables.h"
#include "shared/NameMatching.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <string_view>

namespace {

// A descriptor's pointer and count as a range; the int32_t count is cast to size_t for the span.
std::span<const LUT> rowsOf(const LutTableDesc &desc)
{
    return {desc.table, static_cast<size_t>(desc.count)};
}

// g_postProcessLUT is the one table without a placeholder row.
bool isPostProcess(const LutTableDesc &desc)
{
    return std::string_view(desc.name) == "g_postProcessLUT";
}

TEST(LUTNameTables, DescriptorsListTheTablesInOrderWithTheirRowCounts)
{
    struct Expected {
        std::string_view name;
        const LUT *table;
        int32_t count;
    };
    const Expected expected[] = {
        {"g_postProcessLUT", _g_postProcessLUT, 2},
        {"g_idtProfileLUTs", _g_idtProfileLUTs, 39},
        {"g_outProfileLUTs", _g_outProfileLUTs, 21},
        {"g_contrastLUTs", _g_contrastLUTs, 13},
        {"g_negativeLutNames", _g_negativeLutNames, 14},
        {"g_negativeGEN2LutNames", _g_negativeGEN2LutNames, 9},
        {"g_majorLutNames", _g_majorLutNames, 11},
        {"g_minorLutNames", _g_minorLutNames, 10},
        {"g_photoStockLutNames", _g_photoStockLutNames, 10},
        {"g_printLutNames", _g_printLutNames, 14},
    };
    // Both the number and the order of descriptors are fixed.
    ASSERT_EQ(std::size(expected), g_allLUTs.size());
    for (size_t i = 0; i < g_allLUTs.size(); ++i) {
        EXPECT_EQ(std::string_view(g_allLUTs[i].name), expected[i].name) << i;
        EXPECT_EQ(g_allLUTs[i].table, expected[i].table) << expected[i].name;
        EXPECT_EQ(g_allLUTs[i].count, expected[i].count) << expected[i].name;
    }
}

TEST(LUTNameTables, EveryTableButPostProcessStartsWithItsOnlyPlaceholder)
{
    for (const LutTableDesc &desc : g_allLUTs) {
        const auto rows = rowsOf(desc);
        // A row counts as a placeholder when its normalised name contains "Select". That must hold
        // for row 0 and no other, and for no row of g_postProcessLUT.
        const size_t placeholders = isPostProcess(desc) ? 0 : 1;
        for (size_t i = 0; i < rows.size(); ++i) {
            const bool placeholder = normalize(rows[i].name).find("Select") != std::string::npos;
            EXPECT_EQ(placeholder, i < placeholders) << desc.name << " row " << i << " " << rows[i].name;
            if (placeholder) {
                EXPECT_TRUE(rows[i].file.empty()) << desc.name;
            }
        }
    }
}

TEST(LUTNameTables, NamesAreNonEmptyAndDistinctPerTableAfterNormalising)
{
    for (const LutTableDesc &desc : g_allLUTs) {
        const auto rows = rowsOf(desc);
        for (size_t i = 0; i < rows.size(); ++i) {
            // Every pair is compared, so two names differing only in case, or in what normalize
            // removes, fail here.
            EXPECT_FALSE(normalize(rows[i].name).empty()) << desc.name << " row " << i;
            for (size_t j = i + 1; j < rows.size(); ++j)
                EXPECT_FALSE(iequals(normalize(rows[i].name), normalize(rows[j].name)))
                    << desc.name << ": " << rows[i].name << " / " << rows[j].name;
        }
    }
}

TEST(LUTNameTables, NoBuiltInRowCarriesAUid)
{
    for (const LutTableDesc &desc : g_allLUTs)
        for (const LUT &row : rowsOf(desc))
            EXPECT_TRUE(row.uid.empty()) << desc.name << " " << row.name;
    for (const LUT &row : _g_negativeOptions)
        EXPECT_TRUE(row.uid.empty() && row.file.empty()) << row.name;
}

TEST(LUTNameTables, NegativeOptionsEndWithAnEmptyRow)
{
    ASSERT_EQ(std::size(_g_negativeOptions), 7u);
    EXPECT_EQ(_g_negativeOptions[0].name, "None Selected");
    const LUT &last = _g_negativeOptions[6];
    EXPECT_TRUE(last.name.empty() && last.file.empty() && last.uid.empty());
}

// Rows whose spelling looks like a slip but is what looks and archives use.
TEST(LUTNameTables, OddSpellingsAreKept)
{
    // Fixed indexes, so adding or reordering rows in these tables also shows up here.
    EXPECT_EQ(_g_idtProfileLUTs[4].name, "BMD Gen 1 5600k");
    EXPECT_EQ(_g_majorLutNames[7].name, "Major C sharp");
    EXPECT_EQ(_g_majorLutNames[2].name, "Major G Sharp");
    EXPECT_EQ(g_gamutRLUT.file, "R_Gamut_LImit");
    EXPECT_EQ(g_gamutGLUT.file, "G_Gamut_Limit");
    EXPECT_EQ(testLightRampFile, "LightnesRamp.png");
}

TEST(LUTNameTables, CategoryPairsNameKnownTablesOrTheLibraryOnlyBelarinTable)
{
    // g_belarinNames is the only table named here without a built-in descriptor, and every
    // category is non-empty.
    ASSERT_EQ(g_knownCategoriesMatch.size(), 11u);
    for (const auto &[table, category] : g_knownCategoriesMatch) {
        const bool builtIn = std::ranges::any_of(
            g_allLUTs, [&](const LutTableDesc &desc) { return table == std::string_view(desc.name); });
        EXPECT_EQ(builtIn, table != "g_belarinNames") << table;
        EXPECT_FALSE(category.empty()) << table;
    }
    // Both negative-stock tables share one category; the first one wins ties.
    EXPECT_EQ(g_knownCategoriesMatch[4].first, "g_negativeLutNames");
    EXPECT_EQ(g_knownCategoriesMatch[5].first, "g_negativeGEN2LutNames");
    EXPECT_EQ(g_knownCategoriesMatch[4].second, g_knownCategoriesMatch[5].second);
}

} // namespace
