/*
 * Tests the match that reads a look library and builds the shared catalogue. That catalogue holds
 * records per built-in name and table in g_lutMatches, rows per table in g_lutCategories, each
 * palette's stock table in g_paletteAOptionsArray and looks that fit no table in g_notFoundX01s.
 * g_matched is set once a library holding at least one look has been read. From then on, further
 * matches leave every structure as it is. resetLUTMatch empties them all and clears the flag, so
 * the next match starts as a first one. catalogueText flattens the result so two catalogues
 * compare line for line.
 */
#include "shared/CatalogueMatch.h"
#include "shared/LUTCatalogue.h"
#include "shared/LUTNameTables.h"
#include "LookLibraryFiles.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Keys in map order, so comparisons check order as well as content.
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

    // With no look read, only g_negativeOptions is built.
    ASSERT_EQ(g_lutCategories.size(), 1u);
    const LUTRows &options = g_lutCategories.at("g_negativeOptions");
    EXPECT_EQ(keysOf(options), (std::vector<std::string>{"Belarin", "Major", "Minor", "Negative Stock",
                                                         "Negative Stock GEN 2", "Photo Stock"}));
    for (const auto &[key, row] : options) {
        EXPECT_EQ(row.name, normalize(key));
        EXPECT_TRUE(row.file.empty() && row.uid.empty()) << key;
    }
    EXPECT_TRUE(g_notFoundX01s.empty());
    // The library may be filled by the next load.
    EXPECT_FALSE(g_matched);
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
    // The map iterates in palette name order, the order of expected. Each palette has indexOffset
    // 1, and Belarin has no built-in table, so its pointer is null.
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
    // A table's first row is its placeholder and gets no record, except in g_postProcessLUT, which
    // has none: 39 input-profile rows give 38 records, 2 post-process rows give 2.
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

    // The placeholder name gets no entry.
    EXPECT_FALSE(g_lutMatches.contains("SelectCamera"));
    EXPECT_EQ(g_lutMatches.at("FPE").size(), 1u);
    EXPECT_EQ(g_lutMatches.at("ENR").size(), 1u);
    // Names differing only in case share the entry.
    EXPECT_TRUE(g_lutMatches.at("arrilogc").contains("g_idtProfileLUTs"));
    // ACESCCT is in both the input and output profile tables, so its one entry holds two records.
    const auto &both = g_lutMatches.at("ACESCCT");
    EXPECT_EQ(both.size(), 2u);
    EXPECT_TRUE(both.contains("g_idtProfileLUTs") && both.contains("g_outProfileLUTs"));
}

// What an interrupted earlier run leaves behind: records of built-in names are
// emptied again, records of looks it added are catalogued.
TEST(MatchLUTs, CataloguesFilledRecordsByTheirWrittenNames)
{
    // ARRILogC is a built-in name and is emptied again. MyLook and Other are added looks and are
    // catalogued under their written names. NoFile has no file and Punct's written name is only
    // punctuation, so neither becomes a row.
    g_lutMatches["ARRILogC"]["g_idtProfileLUTs"] = {"/lib/IDT/arri.x01", "IDT", "U-ARRI", "Arri LogC"};
    g_lutMatches["MyLook"]["g_idtProfileLUTs"] = {"/lib/IDT/my.x01", "IDT", "U-MY", "My Look!"};
    g_lutMatches["Other"]["g_outProfileLUTs"] = {"/lib/ODT/other.x01", "ODT", "U-OTHER", "Other"};
    g_lutMatches["NoFile"]["g_outProfileLUTs"] = {"", "ODT", "U-NOFILE", "No File"};
    g_lutMatches["Punct"]["g_outProfileLUTs"] = {"/lib/ODT/punct.x01", "ODT", "U-P", "-- ??"};
    // The stale entries planted here are gone after the match: options and palettes are back to
    // six each.
    g_lutCategories["g_negativeOptions"]["Stale"] = {};
    g_paletteAOptionsArray["Stale"] = {};

    matchLUTs();

    // Input profiles, output profiles and the palette options.
    ASSERT_EQ(g_lutCategories.size(), 3u);
    const LUTRows &input = g_lutCategories.at("g_idtProfileLUTs");
    ASSERT_EQ(keysOf(input), std::vector<std::string>{"My Look!"});
    // The row is keyed by the written name and named by the record's key.
    EXPECT_EQ(input.at("My Look!").name, "MyLook");
    EXPECT_EQ(input.at("My Look!").file, "/lib/IDT/my.x01");
    EXPECT_EQ(input.at("My Look!").uid, "U-MY");
    EXPECT_EQ(keysOf(g_lutCategories.at("g_outProfileLUTs")), std::vector<std::string>{"Other"});
    EXPECT_EQ(g_lutCategories.at("g_negativeOptions").size(), 6u);
    EXPECT_EQ(g_paletteAOptionsArray.size(), 6u);
    EXPECT_TRUE(g_lutMatches.at("ARRILogC").at("g_idtProfileLUTs").file.empty());
}

// Every change below would be undone or catalogued by a second run.
TEST(MatchLUTs, RunsOnceALookHasBeenRead)
{
    // The sample library holds looks, so this first match sets g_matched, and the second call must
    // leave every planted change in place.
    detail::matchLUTsIn(SHADEFORGE_SAMPLE_LOOKS);
    ASSERT_TRUE(g_matched);
    const LutMatch filled{"/lib/IDT/arri.x01", "IDT", "U-ARRI", "Arri LogC"};
    g_lutMatches["ARRILogC"]["g_idtProfileLUTs"] = filled;
    g_lutMatches["Marker"]["g_contrastLUTs"] = {"/m.x01", "shadeforge_contrast", "U-M", "Marker"};
    g_lutCategories["g_negativeOptions"] = {{"Stale", {}}};
    g_paletteAOptionsArray.clear();

    detail::matchLUTsIn(SHADEFORGE_SAMPLE_LOOKS);

    EXPECT_EQ(g_lutMatches.at("ARRILogC").at("g_idtProfileLUTs").uid, filled.uid);
    EXPECT_FALSE(g_lutCategories.at("g_contrastLUTs").contains("Marker"));
    EXPECT_EQ(keysOf(g_lutCategories.at("g_negativeOptions")), std::vector<std::string>{"Stale"});
    EXPECT_TRUE(g_paletteAOptionsArray.empty());
}

// The catalogue as the effect reads it: every row of every table, the
// palettes, and the looks that fit no table.
std::vector<std::string> catalogueText()
{
    // Tables, rows, palettes and unplaced looks each iterate in map order, so equal vectors mean
    // the same catalogue listed the same way.
    std::vector<std::string> lines;
    for (const auto &[table, rows] : g_lutCategories)
        for (const auto &[key, row] : rows)
            lines.push_back(table + " | " + key + " | " + row.name + " | " + row.file.string() + " | " + row.uid);
    for (const auto &[palette, options] : g_paletteAOptionsArray)
        lines.push_back("palette " + palette + " | " + options.tableName);
    for (const auto &[category, name] : g_notFoundX01s)
        lines.push_back("no table | " + category + " | " + name);
    return lines;
}

TEST(MatchLUTs, ConcurrentCallersBuildOneCatalogue)
{
    detail::matchLUTsIn(SHADEFORGE_SAMPLE_LOOKS);
    const std::vector<std::string> once = catalogueText();
    // Reset so the threads race on a first match instead of finding g_matched already set.
    resetLUTMatch();

    std::vector<std::thread> callers;
    for (int i = 0; i < 8; ++i)
        callers.emplace_back([] { detail::matchLUTsIn(SHADEFORGE_SAMPLE_LOOKS); });
    for (std::thread &caller : callers)
        caller.join();

    EXPECT_TRUE(g_matched);
    EXPECT_EQ(catalogueText(), once);
}

// A library folder that the folder tree has just created, or one still
// empty, is read again by the next match; the looks copied in meanwhile are
// catalogued.
TEST(MatchLUTs, LibraryWithoutLooksIsMatchedAgain)
{
    const fs::path library = "/usr/local/TintoraAi/vexa-shared/Tintora_X01s";
    // Throws unless SHADEFORGE_ISOLATED is "1", since this library lies in the application tree.
    requireIsolatedTree();
    ASSERT_FALSE(fs::exists(library)) << "the private tree starts empty";
    // The first call creates the folder and the second finds it empty. Neither sets g_matched, so
    // the look written afterwards is still read.
    for (const char *state : {"just created", "still empty"}) {
        SCOPED_TRACE(state);
        matchLUTs();
        EXPECT_TRUE(fs::is_directory(library));
        EXPECT_FALSE(g_matched);
        EXPECT_FALSE(g_lutCategories.contains("g_idtProfileLUTs"));
    }

    writeLookDocument(library / "IDT" / "Late.x01", "Late Camera", "U-LATE");
    matchLUTs();

    EXPECT_TRUE(g_matched);
    ASSERT_TRUE(g_lutCategories.contains("g_idtProfileLUTs"));
    EXPECT_EQ(keysOf(g_lutCategories.at("g_idtProfileLUTs")), std::vector<std::string>{"Late Camera"});
}

// A look that fits no table still makes the library read: it is not empty.
TEST(MatchLUTs, LibraryWithOnlyUnplaceableLooksIsMatchedOnce)
{
    const TempDir library;
    // A look in a folder named for no table goes to g_notFoundX01s, yet it counts as a look read,
    // so g_matched is set.
    writeLookDocument(library / "Elsewhere" / "Odd.x01", "Odd", "U-ODD");
    detail::matchLUTsIn(library.path().string());

    EXPECT_TRUE(g_matched);
    EXPECT_EQ(g_notFoundX01s.size(), 1u);
}

// After a reset the next match builds the catalogue of the library as it is
// then, as a first match would: nothing of the earlier library stays, and
// nothing is listed twice.
TEST(MatchLUTs, ResetMakesTheNextMatchAFirstOne)
{
    const TempDir changed;
    fs::copy(SHADEFORGE_SAMPLE_LOOKS, changed.path(), fs::copy_options::recursive);
    // The changed library lacks ODT/sRGB.x01 and gains one look that fits no table, so its
    // catalogue differs from the sample's.
    fs::remove(changed / "ODT" / "sRGB.x01");
    writeLookDocument(changed / "Elsewhere" / "Odd.x01", "Odd", "U-ODD");
    detail::matchLUTsIn(changed.path().string());
    const std::vector<std::string> first = catalogueText();
    ASSERT_EQ(g_notFoundX01s.size(), 1u);

    resetLUTMatch();
    EXPECT_FALSE(g_matched);
    EXPECT_TRUE(g_lutMatches.empty() && g_notFoundX01s.empty() && g_lutCategories.empty() &&
                g_paletteAOptionsArray.empty());

    // The sample match in between puts sRGB into the catalogue. After the reset, the changed
    // library's match must neither keep it nor list Odd twice.
    detail::matchLUTsIn(SHADEFORGE_SAMPLE_LOOKS);
    ASSERT_TRUE(g_lutCategories.at("g_outProfileLUTs").contains("sRGB"));
    resetLUTMatch();
    detail::matchLUTsIn(changed.path().string());

    EXPECT_TRUE(g_matched);
    EXPECT_EQ(catalogueText(), first);
}

} // namespace
