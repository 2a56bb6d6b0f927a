#include "shared/CatalogueMatch.h"
#include "shared/LUTCatalogue.h"
#include "shared/LUTNameTables.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> keysOf(const LUTRows &rows)
{
    std::vector<std::string> keys;
    for (const auto &[key, row] : rows)
        keys.push_back(key);
    return keys;
}

TEST(MatchLUTs, WithoutLooksOnlyThePaletteOptionsAreCatalogued)
{
    matchLUTs();

    ASSERT_EQ(g_lutCategories.size(), 1u);
    const LUTRows &options = g_lutCategories.at("g_negativeOptions");
    EXPECT_EQ(keysOf(options), (std::vector<std::string>{"Belarin", "Major", "Minor", "Negative Stock",
                                                         "Negative Stock GEN 2", "Photo Stock"}));
    for (const auto &[key, row] : options) {
        EXPECT_EQ(row.name, normalize(key));
        EXPECT_TRUE(row.file.empty() && row.uid.empty()) << key;
    }
    EXPECT_TRUE(g_notFoundX01s.empty());
    EXPECT_TRUE(g_matched);
}

TEST(MatchLUTs, PalettesPointAtTheirStockTables)
{
    matchLUTs();

    struct Expected {
        std::string palette;
        std::string tableName;
        const LUT *table;
    };
    const Expected expected[] = {
        {"Belarin", "g_belarinNames", nullptr},
        {"Major", "g_majorLutNames", _g_majorLutNames},
        {"Minor", "g_minorLutNames", _g_minorLutNames},
        {"Negative Stock", "g_negativeLutNames", _g_negativeLutNames},
        {"Negative Stock GEN 2", "g_negativeGEN2LutNames", _g_negativeGEN2LutNames},
        {"Photo Stock", "g_photoStockLutNames", _g_photoStockLutNames},
    };
    ASSERT_EQ(g_paletteAOptionsArray.size(), std::size(expected));
    auto entry = g_paletteAOptionsArray.begin();
    for (const Expected &e : expected) {
        EXPECT_EQ(entry->first, e.palette);
        EXPECT_EQ(entry->second.indexOffset, 1) << e.palette;
        EXPECT_EQ(entry->second.tableName, e.tableName) << e.palette;
        EXPECT_EQ(entry->second.table, e.table) << e.palette;
        ++entry;
    }
}

TEST(MatchLUTs, ExpectsOneEmptyRecordPerBuiltInNameAndTable)
{
    matchLUTs();

    size_t expectedRecords = 0;
    for (const LutTableDesc &desc : g_allLUTs)
        expectedRecords += desc.count - (std::string(desc.name) == "g_postProcessLUT" ? 0 : 1);
    size_t records = 0;
    for (const auto &[name, tables] : g_lutMatches) {
        for (const auto &[table, match] : tables) {
            ++records;
            EXPECT_TRUE(match.file.empty() && match.category.empty() && match.uid.empty() && match.name.empty())
                << name << " in " << table;
        }
    }
    EXPECT_EQ(records, expectedRecords);

    EXPECT_FALSE(g_lutMatches.contains("SelectCamera"));
    EXPECT_EQ(g_lutMatches.at("FPE").size(), 1u);
    EXPECT_EQ(g_lutMatches.at("ENR").size(), 1u);
    // Names differing only in case share the entry.
    EXPECT_TRUE(g_lutMatches.at("arrilogc").contains("g_idtProfileLUTs"));
    const auto &both = g_lutMatches.at("ACESCCT");
    EXPECT_EQ(both.size(), 2u);
    EXPECT_TRUE(both.contains("g_idtProfileLUTs") && both.contains("g_outProfileLUTs"));
}

// What an interrupted earlier run leaves behind: records of built-in names are
// emptied again, records of looks it added are catalogued.
TEST(MatchLUTs, CataloguesFilledRecordsByTheirWrittenNames)
{
    g_lutMatches["ARRILogC"]["g_idtProfileLUTs"] = {"/lib/IDT/arri.x01", "IDT", "U-ARRI", "Arri LogC"};
    g_lutMatches["MyLook"]["g_idtProfileLUTs"] = {"/lib/IDT/my.x01", "IDT", "U-MY", "My Look!"};
    g_lutMatches["Other"]["g_outProfileLUTs"] = {"/lib/ODT/other.x01", "ODT", "U-OTHER", "Other"};
    g_lutMatches["NoFile"]["g_outProfileLUTs"] = {"", "ODT", "U-NOFILE", "No File"};
    g_lutMatches["Punct"]["g_outProfileLUTs"] = {"/lib/ODT/punct.x01", "ODT", "U-P", "-- ??"};
    g_lutCategories["g_negativeOptions"]["Stale"] = {};
    g_paletteAOptionsArray["Stale"] = {};

    matchLUTs();

    ASSERT_EQ(g_lutCategories.size(), 3u);
    const LUTRows &input = g_lutCategories.at("g_idtProfileLUTs");
    ASSERT_EQ(keysOf(input), std::vector<std::string>{"My Look!"});
    EXPECT_EQ(input.at("My Look!").name, "MyLook");
    EXPECT_EQ(input.at("My Look!").file, "/lib/IDT/my.x01");
    EXPECT_EQ(input.at("My Look!").uid, "U-MY");
    EXPECT_EQ(keysOf(g_lutCategories.at("g_outProfileLUTs")), std::vector<std::string>{"Other"});
    EXPECT_EQ(g_lutCategories.at("g_negativeOptions").size(), 6u);
    EXPECT_EQ(g_paletteAOptionsArray.size(), 6u);
    EXPECT_TRUE(g_lutMatches.at("ARRILogC").at("g_idtProfileLUTs").file.empty());
}

// Every change below would be undone or catalogued by a second run.
TEST(MatchLUTs, RunsOncePerProcess)
{
    matchLUTs();
    const LutMatch filled{"/lib/IDT/arri.x01", "IDT", "U-ARRI", "Arri LogC"};
    g_lutMatches["ARRILogC"]["g_idtProfileLUTs"] = filled;
    g_lutMatches["Marker"]["g_contrastLUTs"] = {"/m.x01", "shadeforge_contrast", "U-M", "Marker"};
    g_lutCategories["g_negativeOptions"] = {{"Stale", {}}};
    g_paletteAOptionsArray.clear();

    matchLUTs();

    EXPECT_EQ(g_lutMatches.at("ARRILogC").at("g_idtProfileLUTs").uid, filled.uid);
    EXPECT_EQ(g_lutCategories.size(), 1u);
    EXPECT_EQ(keysOf(g_lutCategories.at("g_negativeOptions")), std::vector<std::string>{"Stale"});
    EXPECT_TRUE(g_paletteAOptionsArray.empty());
}

TEST(MatchLUTs, ConcurrentCallersBuildOneCatalogue)
{
    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i)
        callers.emplace_back(matchLUTs);
    for (std::thread &caller : callers)
        caller.join();

    EXPECT_TRUE(g_matched);
    EXPECT_EQ(g_lutCategories.size(), 1u);
    EXPECT_EQ(g_paletteAOptionsArray.size(), 6u);
}

} // namespace
