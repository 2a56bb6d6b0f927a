/*
 * Checks the catalogue lookups against tables the fixture fills. getLUTByIndex turns a position
 * into a row counted in key order, and getLUTIndexByName and getLUTIndexByUID turn a name or uid
 * back into a position. getNegativeCategoryByUID names the palette holding a uid, and
 * lutIndex2lutInfo writes the rows chosen by a set of positions into PluginParams. Each test
 * builds its rows with addLooks and reads the expected file and uid back through fileOf and uidOf.
 * ChoiceMapping sets every string field to "sentinel" first, so expectOnlyChanged can tell the
 * fields a call wrote from those it left alone.
 */
#include "shared/CatalogueLookups.h"

#include "CatalogueFixture.h"
#include "sources/PluginParams.h"

#include <gtest/gtest.h>

#include <climits>
#include <map>
#include <string>

namespace {

using CatalogueLookups = CatalogueFixture;

// Rows are counted in key order, not in the order addLooks gets them, so Gamma, Alpha, Beta become
// Alpha 0, Beta 1 and Gamma 2. Positions past the end and negative ones alike give the last row,
// Gamma.
TEST_F(CatalogueLookups, GetLUTByIndexCountsInKeyOrderAndClampsToTheLastRow)
{
    addLooks("g_contrastLUTs", {"Gamma", "Alpha", "Beta"});
    struct Case {
        int32_t position;
        std::string key;
    };
    // 3 is one past the last row and 100 is far past it; -1 and INT32_MIN cover the negative side
    // down to its extreme.
    const Case cases[] = {{0, "Alpha"}, {1, "Beta"}, {2, "Gamma"}, {3, "Gamma"},
                          {100, "Gamma"}, {-1, "Gamma"}, {INT32_MIN, "Gamma"}};
    for (const Case &c : cases) {
        // The key starts as "untouched" so each case sees getLUTByIndex write the chosen row's key
        // through its out parameter.
        std::string key = "untouched";
        const LUT row = getLUTByIndex("g_contrastLUTs", c.position, key);
        EXPECT_EQ(key, c.key) << c.position;
        EXPECT_EQ(row.name, c.key) << c.position;
        EXPECT_EQ(row.file, fileOf("g_contrastLUTs", c.key)) << c.position;
        EXPECT_EQ(row.uid, uidOf("g_contrastLUTs", c.key)) << c.position;
    }
}

// An empty table and an absent one answer alike: no row, position -1 and the key left as it was.
// No lookup adds the absent table to g_lutCategories.
TEST_F(CatalogueLookups, MissingOrEmptyTablesAnswerWithoutChangingTheCatalogue)
{
    g_lutCategories["g_printLutNames"] = {};
    const auto before = g_lutCategories.size();
    for (const std::string table : {"g_printLutNames", "g_noSuchTable"}) {
        std::string key = "untouched";
        const LUT row = getLUTByIndex(table, 0, key);
        EXPECT_EQ(key, "untouched") << table;
        EXPECT_TRUE(row.name.empty() && row.file.empty() && row.uid.empty()) << table;
        EXPECT_EQ(getLUTIndexByName(table, "Anything"), -1) << table;
        EXPECT_EQ(getLUTIndexByUID(table, "U"), -1) << table;
    }
    EXPECT_EQ(g_lutCategories.size(), before);
    EXPECT_FALSE(g_lutCategories.contains("g_noSuchTable"));
}

// Keys sort byte-wise, with uppercase first: P3DCI 0, REC709 1, sRGB 2. The uid uidOf gives for
// the spelling "srgb" matches no row, and neither does an empty uid.
TEST_F(CatalogueLookups, GetLUTIndexByUIDComparesBytes)
{
    addLooks("g_outProfileLUTs", {"sRGB", "REC709", "P3DCI"});
    EXPECT_EQ(getLUTIndexByUID("g_outProfileLUTs", uidOf("g_outProfileLUTs", "REC709")), 1);
    EXPECT_EQ(getLUTIndexByUID("g_outProfileLUTs", uidOf("g_outProfileLUTs", "sRGB")), 2);
    EXPECT_EQ(getLUTIndexByUID("g_outProfileLUTs", uidOf("g_outProfileLUTs", "srgb")), -1);
    EXPECT_EQ(getLUTIndexByUID("g_outProfileLUTs", ""), -1);
}

// Palettes are searched in name order and the first whose table holds the uid wins: "U-SHARED"
// sits in both the Major and Photo Stock tables and gives "Major".
TEST_F(CatalogueLookups, NegativeCategoryIsTheFirstPaletteByNameHoldingTheUid)
{
    addLooks("g_minorLutNames", {"Minor A"});
    addLooks("g_negativeLutNames", {"Agfa XT 125"});
    // The same look listed by two palettes.
    g_lutCategories["g_majorLutNames"]["Shared"] = {"Shared", "/s.x01", "U-SHARED"};
    g_lutCategories["g_photoStockLutNames"]["Shared"] = {"Shared", "/s.x01", "U-SHARED"};

    EXPECT_EQ(getNegativeCategoryByUID(uidOf("g_minorLutNames", "Minor A")), "Minor");
    EXPECT_EQ(getNegativeCategoryByUID(uidOf("g_negativeLutNames", "Agfa XT 125")), "Negative Stock");
    EXPECT_EQ(getNegativeCategoryByUID("U-SHARED"), "Major");
    // No catalogue table exists for the Belarin palette: it must not claim
    // every uid.
    ASSERT_FALSE(g_lutCategories.contains("g_belarinNames"));
    EXPECT_EQ(getNegativeCategoryByUID("U-NOWHERE"), "");
}

// Names match after normalising with case ignored: "ARRI-LOGC\r", "a:c:e:s:c:c:t" and "sRGB " each
// find a row, while the prefix "Arri" and the empty name find none. ACESCCT (0) sorts before Arri
// LogC (1) because 'C' precedes 'r'.
TEST_F(CatalogueLookups, GetLUTIndexByNameComparesNormalisedNamesIgnoringCase)
{
    addLooks("g_idtProfileLUTs", {"Arri LogC", "ACESCCT", "sRGB"});
    struct Case {
        std::string table;
        std::string name;
        int32_t position;
    };
    const Case cases[] = {
        // Key order: Belarin, Major, Minor, Negative Stock, Negative Stock GEN 2.
        {"g_negativeOptions", "negative stock", 3},
        {"g_negativeOptions", "Negative Stock GEN 2", 4},
        {"g_negativeOptions", "Belarin", 0},
        {"g_idtProfileLUTs", "Arri LogC", 1},
        {"g_idtProfileLUTs", "ARRI-LOGC\r", 1},
        {"g_idtProfileLUTs", "a:c:e:s:c:c:t", 0},
        {"g_idtProfileLUTs", "sRGB ", 2},
        {"g_idtProfileLUTs", "Arri", -1},
        {"g_idtProfileLUTs", "", -1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(getLUTIndexByName(c.table, c.name), c.position) << c.table << " " << c.name;
}

// Gives each choice a small table of known key order, e.g. IDT A 0, IDT B 1, and for post-process
// ENR 0, FPE 1.
class ChoiceMapping : public CatalogueFixture {
protected:
    void SetUp() override
    {
        CatalogueFixture::SetUp();
        addLooks("g_idtProfileLUTs", {"IDT B", "IDT A"});
        addLooks("g_outProfileLUTs", {"ODT A", "ODT B", "ODT C"});
        addLooks("g_contrastLUTs", {"Contrast A", "Contrast B"});
        addLooks("g_printLutNames", {"Print A", "Print B"});
        addLooks("g_postProcessLUT", {"FPE", "ENR"});
        addLooks("g_minorLutNames", {"Minor A", "Minor B"});
        addLooks("g_majorLutNames", {"Major A"});
        // No row holds "sentinel", so any field a call writes, even with an empty string, stops
        // reading it.
        for (std::string *field : stringFields())
            *field = "sentinel";
    }

    std::vector<std::string *> stringFields()
    {
        return {&params.idtName,      &params.idtPath,      &params.outputName,      &params.outputPath,
                &params.negativeName, &params.negativePath, &params.negativeUID,     &params.contrastName,
                &params.contrastPath, &params.contrastUID,  &params.printName,       &params.printPath,
                &params.printUID,     &params.postProcessPath, &params.postProcessUID, &params.lookName};
    }

    // Each field in changed must hold its given value, and every other listed field must still
    // read "sentinel".
    void expectOnlyChanged(const std::map<std::string *, std::string> &changed)
    {
        for (std::string *field : stringFields()) {
            const auto expected = changed.find(field);
            EXPECT_EQ(*field, expected == changed.end() ? "sentinel" : expected->second)
                << "field #" << (field - &params.lookName);
        }
    }

    PluginParams params;
    // Option 2 of "g_negativeOptions" in key order: Belarin, Major, Minor.
    static constexpr int32_t kMinor = 2;
};

TEST_F(ChoiceMapping, NothingChosenFillsOnlyThePostProcessLUT)
{
    // Arguments run idt, output, palette, stocks by palette, contrast, print, post-process. Every
    // -1 leaves its fields alone, but post-process 0 still picks ENR, the first key.
    lutIndex2lutInfo(-1, -1, -1, {}, -1, -1, 0, params);
    expectOnlyChanged({{&params.postProcessPath, fileOf("g_postProcessLUT", "ENR")},
                       {&params.postProcessUID, uidOf("g_postProcessLUT", "ENR")}});
}

TEST_F(ChoiceMapping, ChosenRowsFillTheirOwnFields)
{
    // Traced: idt 0 is IDT A, output 1 is ODT B, palette Minor with stock 1 is Minor B, contrast 1
    // is Contrast B, print 0 is Print A and post-process 1 is FPE. The idt and output choices set
    // no uid, and lookName is not written.
    lutIndex2lutInfo(0, 1, kMinor, {{"Minor", 1}, {"Major", 0}}, 1, 0, 1, params);
    expectOnlyChanged({
        {&params.idtName, "IDT A"},
        {&params.idtPath, fileOf("g_idtProfileLUTs", "IDT A")},
        {&params.outputName, "ODT B"},
        {&params.outputPath, fileOf("g_outProfileLUTs", "ODT B")},
        {&params.negativeName, "Minor B"},
        {&params.negativePath, fileOf("g_minorLutNames", "Minor B")},
        {&params.negativeUID, uidOf("g_minorLutNames", "Minor B")},
        {&params.contrastName, "Contrast B"},
        {&params.contrastPath, fileOf("g_contrastLUTs", "Contrast B")},
        {&params.contrastUID, uidOf("g_contrastLUTs", "Contrast B")},
        {&params.printName, "Print A"},
        {&params.printPath, fileOf("g_printLutNames", "Print A")},
        {&params.printUID, uidOf("g_printLutNames", "Print A")},
        {&params.postProcessPath, fileOf("g_postProcessLUT", "FPE")},
        {&params.postProcessUID, uidOf("g_postProcessLUT", "FPE")},
    });
}

// The ACES options some hosts append to the profile choices lie one past the
// catalogue rows.
TEST_F(ChoiceMapping, APositionPastTheRowsTakesTheLastRow)
{
    // Idt 2, output 3 and post-process 7 each lie past their rows, so they take the last ones: IDT
    // B, ODT C and FPE.
    lutIndex2lutInfo(2, 3, -1, {}, -1, -1, 7, params);
    expectOnlyChanged({
        {&params.idtName, "IDT B"},
        {&params.idtPath, fileOf("g_idtProfileLUTs", "IDT B")},
        {&params.outputName, "ODT C"},
        {&params.outputPath, fileOf("g_outProfileLUTs", "ODT C")},
        {&params.postProcessPath, fileOf("g_postProcessLUT", "FPE")},
        {&params.postProcessUID, uidOf("g_postProcessLUT", "FPE")},
    });
}

TEST_F(ChoiceMapping, PaletteWithItsStockOnThePlaceholderLeavesTheNegativeAlone)
{
    const std::map<std::string, int32_t> stockOnPlaceholder{{"Minor", -1}};
    const std::map<std::string, int32_t> otherPaletteOnly{{"Major", 0}};
    // A palette chosen with its stock at -1, or with no stock entry at all, writes none of the
    // three negative fields.
    for (const auto *stocks : {&stockOnPlaceholder, &otherPaletteOnly}) {
        lutIndex2lutInfo(-1, -1, kMinor, *stocks, -1, -1, 0, params);
        EXPECT_EQ(params.negativeName, "sentinel");
        EXPECT_EQ(params.negativePath, "sentinel");
        EXPECT_EQ(params.negativeUID, "sentinel");
    }
}

TEST_F(ChoiceMapping, PaletteWithoutOptionsClearsTheNegativeFile)
{
    g_paletteAOptionsArray.erase("Minor");
    // Without the palette's entry in g_paletteAOptionsArray, the negative path and uid are emptied
    // and the name keeps its value. The entry is not put back.
    lutIndex2lutInfo(-1, -1, kMinor, {{"Minor", 0}}, -1, -1, 0, params);
    EXPECT_EQ(params.negativeName, "sentinel");
    EXPECT_EQ(params.negativePath, "");
    EXPECT_EQ(params.negativeUID, "");
    EXPECT_FALSE(g_paletteAOptionsArray.contains("Minor"));
}

TEST_F(ChoiceMapping, ChosenTableMissingFromTheCatalogueEmptiesItsFile)
{
    g_lutCategories.erase("g_printLutNames");
    // Print 0 in a missing table empties the print path and uid, keeps the name and does not
    // re-create the table.
    lutIndex2lutInfo(-1, -1, -1, {}, -1, 0, 0, params);
    EXPECT_EQ(params.printName, "sentinel");
    EXPECT_EQ(params.printPath, "");
    EXPECT_EQ(params.printUID, "");
    EXPECT_FALSE(g_lutCategories.contains("g_printLutNames"));
}

} // namespace
