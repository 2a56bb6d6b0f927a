/*
 * Tests how a plugin instance writes its table choices to text and reads them back by row name.
 * FakeInstance implements the host hooks over a map of indices, starting each tracked table at 0,
 * and logs every index it is told to set. The fixture's addLooks fills the global catalogue.
 * serializeToString writes a version line and one "table:row name" line per chosen row, and
 * deserializeFromString maps names back to indices. Lines the reader cannot place are held in
 * keptLines and written after the instance's own lines, until dropKeptLine or a later placing line
 * removes them.
 */
#include "shared/PluginInstanceData.h"

#include "CatalogueFixture.h"
#include "shared/LUTNameTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

// An instance whose choices are bound to every table it tracks, each on its
// first option until a test moves it.
class FakeInstance : public PluginInstanceData {
public:
    // Only tables listed in dropdownOptions get an entry, so any other table, such as g_extraTable
    // below, reads back as unbound.
    FakeInstance()
    {
        for (const auto &[table, option] : dropdownOptions)
            indices[table] = 0;
    }

    // Answers -1 for a table without an entry and then leaves defaultIndex untouched; otherwise
    // the default is always 0 and the current index is returned.
    int getDropdownIndex(const std::string &table, int &defaultIndex) override
    {
        const auto found = indices.find(table);
        if (found == indices.end())
            return -1;
        defaultIndex = 0;
        return found->second;
    }

    // Every call is logged in order, so a test sees which choices reading moved and which it left
    // alone; the index is updated too, so a later write reflects it.
    void setDropdownIndex(const std::string &table, int index) override
    {
        selections.emplace_back(table, index);
        indices[table] = index;
    }

    // This name appears verbatim after "saved_with_version:" in every written text below.
    std::string getPluginName() override { return "Shadeforge RW 3.1.0"; }

    std::map<std::string, int> indices;
    std::vector<std::pair<std::string, int>> selections;
};

using InstanceState = CatalogueFixture;

TEST(GetKeyValue, SplitsAtTheFirstColonOnly)
{
    struct Case {
        std::string line;
        bool split;
        std::string key;
        std::string value;
    };
    const Case cases[] = {
        {"g_contrastLUTs:F1", true, "g_contrastLUTs", "F1"},
        {"table:", true, "table", ""},
        {":row", true, "", "row"},
        {"table:a:b", true, "table", "a:b"},
        {"no colon here", false, "old key", "old value"},
        {"", false, "old key", "old value"},
    };
    for (const Case &c : cases) {
        // Seeded so that the cases without a colon show a failed split leaves both outputs as they
        // were.
        std::string key = "old key";
        std::string value = "old value";
        EXPECT_EQ(getKeyValue(c.line, key, value), c.split) << c.line;
        EXPECT_EQ(key, c.key) << c.line;
        EXPECT_EQ(value, c.value) << c.line;
    }
}

TEST_F(InstanceState, TracksTheFixedChoicesAndEveryPalette)
{
    const FakeInstance instance;
    struct Expected {
        std::string table;
        int32_t indexOffset;
        const LUT *rows;
    };
    // The tables come out in key order. Every one but g_postProcessLUT has an offset of 1, index 0
    // being its placeholder, and g_belarinNames has no built-in rows.
    const Expected expected[] = {
        {"g_belarinNames", 1, nullptr},
        {"g_contrastLUTs", 1, _g_contrastLUTs},
        {"g_idtProfileLUTs", 1, _g_idtProfileLUTs},
        {"g_majorLutNames", 1, _g_majorLutNames},
        {"g_minorLutNames", 1, _g_minorLutNames},
        {"g_negativeGEN2LutNames", 1, _g_negativeGEN2LutNames},
        {"g_negativeLutNames", 1, _g_negativeLutNames},
        {"g_negativeOptions", 1, _g_negativeOptions},
        {"g_outProfileLUTs", 1, _g_outProfileLUTs},
        {"g_photoStockLutNames", 1, _g_photoStockLutNames},
        {"g_postProcessLUT", 0, _g_postProcessLUT},
        {"g_printLutNames", 1, _g_printLutNames},
    };
    ASSERT_EQ(instance.dropdownOptions.size(), std::size(expected));
    auto option = instance.dropdownOptions.begin();
    for (const Expected &e : expected) {
        EXPECT_EQ(option->first, e.table);
        EXPECT_EQ(option->second.indexOffset, e.indexOffset) << e.table;
        EXPECT_EQ(option->second.table, e.rows) << e.table;
        ++option;
    }
}

TEST_F(InstanceState, OneSelectionGivesTheVersionLineAndItsRowKey)
{
    // Rows are ordered by name, so "F1" is row 0, and index 1 minus the offset of 1 selects it.
    addLooks("g_contrastLUTs", {"KODAK 2383", "F1"});
    FakeInstance instance;
    instance.indices["g_contrastLUTs"] = 1;
    EXPECT_EQ(instance.serializeToString(), "saved_with_version:Shadeforge RW 3.1.0\ng_contrastLUTs:F1\n");
}

TEST_F(InstanceState, SelectionsAreWrittenInTableOrderPostProcessWithoutPlaceholder)
{
    // g_postProcessLUT keeps its starting index 0. With no placeholder that is "ENR", the first
    // row by name, so it is written too.
    addLooks("g_postProcessLUT", {"FPE", "ENR"});
    addLooks("g_printLutNames", {"Print: A", "Print B"});
    addLooks("g_minorLutNames", {"Minor A"});
    FakeInstance instance;
    instance.indices["g_printLutNames"] = 2; // after "Print B": a blank sorts before ":"
    instance.indices["g_minorLutNames"] = 1;
    instance.indices["g_negativeOptions"] = 3; // Minor
    // Lines follow table-name order, not the order in which the indices were set.
    EXPECT_EQ(instance.serializeToString(), "saved_with_version:Shadeforge RW 3.1.0\n"
                                            "g_minorLutNames:Minor A\n"
                                            "g_negativeOptions:Minor\n"
                                            "g_postProcessLUT:ENR\n"
                                            "g_printLutNames:Print: A\n");
}

TEST_F(InstanceState, NothingSelectableGivesEmptyText)
{
    addLooks("g_idtProfileLUTs", {"IDT A", "IDT B"});
    struct Case {
        const char *what;
        int idtIndex;
    };
    // Index 0 is the placeholder, 3 is one past the two rows at offset 1, and -1 is what an
    // unbound choice reports. The int32 extremes test the range check at both ends. With no line
    // to write, the version line is left out too.
    const Case cases[] = {
        {"placeholder", 0},
        {"ACES option past the rows", 3},
        {"far past the rows", 1000},
        {"no choice bound", -1},
        {"most negative", INT32_MIN},
        {"largest", INT32_MAX},
    };
    for (const Case &c : cases) {
        FakeInstance instance;
        instance.indices["g_idtProfileLUTs"] = c.idtIndex;
        EXPECT_EQ(instance.serializeToString(), "") << c.what;
    }
}

TEST_F(InstanceState, WritingKeepsAMissingTableAsAnEmptyOne)
{
    ASSERT_FALSE(g_lutCategories.contains("g_belarinNames"));
    FakeInstance instance;
    instance.serializeToString();
    ASSERT_TRUE(g_lutCategories.contains("g_belarinNames"));
    EXPECT_TRUE(g_lutCategories.at("g_belarinNames").empty());
}

// The point of saving names: the library gained a look that sorts first, so
// every position moved, yet the saved row is found again.
TEST_F(InstanceState, RoundTripFindsTheRowByNameAfterTheCatalogueChanged)
{
    addLooks("g_printLutNames", {"Print A", "Print B"});
    addLooks("g_contrastLUTs", {"Kodak 2383 by KVL"});
    FakeInstance saved;
    // Index 2 is "Print B", and index 1 is the single contrast row.
    saved.indices["g_printLutNames"] = 2;
    saved.indices["g_contrastLUTs"] = 1;
    const std::string text = saved.serializeToString();

    // "Aardvark" sorts ahead of both print rows, so "Print B" moves from index 2 to 3 and only its
    // saved name finds it again.
    addLooks("g_printLutNames", {"Aardvark"});
    FakeInstance restored;
    restored.deserializeFromString(text);

    EXPECT_EQ(restored.selections, (std::vector<std::pair<std::string, int>>{{"g_contrastLUTs", 1},
                                                                              {"g_printLutNames", 3}}));
}

// A look's NAME comes from its document; a line break in it must neither cut
// the saved line nor smuggle in a selection of another table.
TEST_F(InstanceState, LineBreaksInALookNameStayInsideItsLine)
{
    // By name order the row with the line breaks comes first, so index 1 selects it.
    addLooks("g_contrastLUTs", {"Look\ng_printLutNames:Print A\r\n", "Zed"});
    addLooks("g_printLutNames", {"Print A", "Print B"});
    FakeInstance saved;
    saved.indices["g_contrastLUTs"] = 1;
    const std::string text = saved.serializeToString();
    // Each '\n' and '\r' became a blank, so the whole name stays on the g_contrastLUTs line.
    EXPECT_EQ(text, "saved_with_version:Shadeforge RW 3.1.0\ng_contrastLUTs:Look g_printLutNames:Print A  \n");

    FakeInstance restored;
    restored.deserializeFromString(text);
    // Reading splits at the first colon and compares names regardless of blanks, case and
    // punctuation. The blanked name therefore matches its row again, and no print choice is made.
    EXPECT_EQ(restored.selections, (std::vector<std::pair<std::string, int>>{{"g_contrastLUTs", 1}}));
}

TEST_F(InstanceState, ReadingSkipsWhatItCannotPlace)
{
    addLooks("g_contrastLUTs", {"F1", "KODAK 2383"});
    addLooks("g_printLutNames", {"Print A", "Print B"});
    addLooks("g_extraTable", {"Extra"});
    struct Case {
        const char *what;
        std::string text;
        std::vector<std::pair<std::string, int>> selections;
    };
    // An index is the row position plus the offset: "KODAK 2383" sorts after "F1" and so is index
    // 2. A table the catalogue has but the instance does not track gives no selection, and a row
    // name of only blanks matches nothing.
    const Case cases[] = {
        {"empty text", "", {}},
        {"version line only", "saved_with_version:Shadeforge RW 3.1.0\n", {}},
        {"last line without line feed", "g_contrastLUTs:KODAK 2383", {{"g_contrastLUTs", 2}}},
        {"name differs in case, blanks and punctuation", "g_contrastLUTs:kodak-2383\n", {{"g_contrastLUTs", 2}}},
        {"second colon is punctuation", "g_contrastLUTs:KODAK:2383\n", {{"g_contrastLUTs", 2}}},
        {"carriage-return line ends",
         "saved_with_version:Shadeforge RW 3.1.0\r\ng_contrastLUTs:F1\r\ng_printLutNames:Print B\r\n",
         {{"g_contrastLUTs", 1}, {"g_printLutNames", 2}}},
        {"table named twice, the later wins", "g_printLutNames:Print A\ng_printLutNames:Print B\n",
         {{"g_printLutNames", 1}, {"g_printLutNames", 2}}},
        {"line without colon does not repeat the line before", "g_printLutNames:Print A\nPrint B\n\n",
         {{"g_printLutNames", 1}}},
        {"table the catalogue lacks", "g_noSuchTable:F1\n", {}},
        {"row no entry matches", "g_contrastLUTs:F2\n", {}},
        {"table the instance does not track", "g_extraTable:Extra\n", {}},
        {"only blanks as row name", "g_contrastLUTs: \n", {}},
    };
    for (const Case &c : cases) {
        FakeInstance instance;
        instance.deserializeFromString(c.text);
        EXPECT_EQ(instance.selections, c.selections) << c.what;
    }
}

TEST_F(InstanceState, ReadingLeavesAChoiceWithoutRowsUnchanged)
{
    FakeInstance instance;
    // g_contrastLUTs has no rows in this test, so neither line can select anything and the index
    // keeps its starting 0 rather than being moved.
    instance.deserializeFromString("g_contrastLUTs:F1\ng_belarinNames:Anything\n");
    EXPECT_TRUE(instance.selections.empty());
    EXPECT_EQ(instance.indices.at("g_contrastLUTs"), 0);
}

// A line the reader cannot place is kept for its table, as it was read, and
// written back after the instance's own lines, so a look this machine lacks
// keeps its name for the machine that has it.
TEST_F(InstanceState, ReadingKeepsTheLinesItCannotPlace)
{
    addLooks("g_contrastLUTs", {"F1", "KODAK 2383"});
    addLooks("g_printLutNames", {"Print A", "Print B"});
    addLooks("g_extraTable", {"Extra"});
    using Kept = std::map<std::string, std::string>;
    struct Case {
        const char *what;
        std::string text;
        Kept kept;
    };
    // Kept lines are keyed by table and hold the raw line, '\r' included, since only '\n' ends a
    // line. A later line that places clears its table's kept line, and of two kept lines for one
    // table the later replaces the earlier.
    const Case cases[] = {
        {"placed lines and the version line", "saved_with_version:Shadeforge RW 3.1.0\ng_contrastLUTs:F1\n", {}},
        {"lines without colon", "no colon\n\r\n\n", {}},
        {"look the table lacks", "g_contrastLUTs:Lost Look\n", {{"g_contrastLUTs", "g_contrastLUTs:Lost Look"}}},
        {"tracked table without rows", "g_belarinNames:Soft\n", {{"g_belarinNames", "g_belarinNames:Soft"}}},
        {"table the catalogue lacks", "g_noSuchTable:F1\n", {{"g_noSuchTable", "g_noSuchTable:F1"}}},
        {"table the instance does not track", "g_extraTable:Extra\n", {{"g_extraTable", "g_extraTable:Extra"}}},
        {"carriage return stays in the kept line", "g_contrastLUTs:Lost\r\n",
         {{"g_contrastLUTs", "g_contrastLUTs:Lost\r"}}},
        {"two colons kept whole", "g_contrastLUTs:Lost:Look", {{"g_contrastLUTs", "g_contrastLUTs:Lost:Look"}}},
        {"two colons that find a row are placed", "g_contrastLUTs:KODAK:2383\n", {}},
        {"a later placed line settles the table", "g_printLutNames:Lost\ng_printLutNames:Print B\n", {}},
        {"the later of two kept lines wins", "g_noSuchTable:A\ng_noSuchTable:B\n",
         {{"g_noSuchTable", "g_noSuchTable:B"}}},
    };
    for (const Case &c : cases) {
        FakeInstance instance;
        instance.deserializeFromString(c.text);
        EXPECT_EQ(instance.keptLines(), c.kept) << c.what;
    }
}

TEST_F(InstanceState, KeptLinesFollowTheOwnLinesUnchanged)
{
    addLooks("g_contrastLUTs", {"F1"});
    addLooks("g_printLutNames", {"Print A"});
    FakeInstance instance;
    instance.deserializeFromString("saved_with_version:Shadeforge RW 3.0.0\r\n"
                                   "g_noSuchTable:X\r\n"
                                   "g_contrastLUTs:Lost: Look\r\n"
                                   "g_printLutNames:Print A\r\n");
    // The version line is rewritten with this instance's name. The print line comes from the
    // choice reading set, while contrast stays on its placeholder and is not written. The kept
    // lines follow in table order, each keeping its '\r' before the added '\n'.
    EXPECT_EQ(instance.serializeToString(), "saved_with_version:Shadeforge RW 3.1.0\n"
                                            "g_printLutNames:Print A\n"
                                            "g_contrastLUTs:Lost: Look\r\n"
                                            "g_noSuchTable:X\r\n");
    // The user picked for the table: only the instance's own line is left.
    instance.dropKeptLine("g_contrastLUTs");
    instance.indices["g_contrastLUTs"] = 1;
    // With the kept contrast line dropped, the instance's own contrast line takes its place in
    // table order.
    EXPECT_EQ(instance.serializeToString(), "saved_with_version:Shadeforge RW 3.1.0\n"
                                            "g_contrastLUTs:F1\n"
                                            "g_printLutNames:Print A\n"
                                            "g_noSuchTable:X\r\n");
}

TEST_F(InstanceState, OnlyKeptLinesStillGiveTheVersionLine)
{
    FakeInstance instance;
    instance.deserializeFromString("g_contrastLUTs:Lost\n");
    // Kept lines alone still bring the version line; once none are left, the text is empty.
    EXPECT_EQ(instance.serializeToString(), "saved_with_version:Shadeforge RW 3.1.0\ng_contrastLUTs:Lost\n");
    instance.dropKeptLine("g_contrastLUTs");
    EXPECT_EQ(instance.serializeToString(), "");
}

// The option a host restores for a missing look is a position in another
// machine's list: here it is another look, so the choice goes to its
// placeholder; a choice without one stays where it is.
TEST_F(InstanceState, AChoiceOnAMissingLookLeavesTheRowsItMayNotMean)
{
    addLooks("g_contrastLUTs", {"F1", "F2"});
    addLooks("g_postProcessLUT", {"ENR", "FPE"});
    FakeInstance instance;
    instance.indices["g_contrastLUTs"] = 2;
    instance.indices["g_postProcessLUT"] = 1;
    // Index 2 is "F2" before the read. The contrast choice goes to placeholder 0 because "Lost"
    // has no row, while post-process has no placeholder and is neither set nor moved.
    instance.deserializeFromString("g_contrastLUTs:Lost\ng_postProcessLUT:Lost\n");
    EXPECT_EQ(instance.selections, (std::vector<std::pair<std::string, int>>{{"g_contrastLUTs", 0}}));
    EXPECT_EQ(instance.indices.at("g_postProcessLUT"), 1);
}

// Back on the machine that has the look, the written text selects it.
TEST_F(InstanceState, AKeptLookIsSelectedWhereTheLibraryHasIt)
{
    FakeInstance away;
    // No rows exist yet, so the line is kept and the written text carries it on unchanged.
    away.deserializeFromString("saved_with_version:Shadeforge RW 3.1.0\ng_contrastLUTs:L1 contrast\n");
    const std::string text = away.serializeToString();

    addLooks("g_contrastLUTs", {"A look", "L1 contrast"});
    FakeInstance home;
    home.deserializeFromString(text);
    // By name, "L1 contrast" is row 1, which is index 2, and placing it leaves nothing kept.
    EXPECT_EQ(home.selections, (std::vector<std::pair<std::string, int>>{{"g_contrastLUTs", 2}}));
    EXPECT_TRUE(home.keptLines().empty());
}

// A render reads the kept lines while the host's main thread reads a saved
// state or settles a line: each read sees whole lines of their own tables.
TEST_F(InstanceState, KeptLinesReadWhileAnotherThreadChangesThem)
{
    FakeInstance instance;
    std::atomic<bool> writing = true;
    std::atomic<int> reads = 0;
    std::atomic<int> torn = 0;
    // A kept line that does not start with its own table key and a colon counts as torn, for
    // instance one table's key paired with another table's line.
    std::jthread reader([&] {
        while (writing) {
            for (const auto &[table, line] : instance.keptLines())
                if (!line.starts_with(table + ":"))
                    ++torn;
            ++reads;
        }
    });
    // The writes go on until the reader has read among them many times, so
    // the two overlap however late a loaded machine schedules the reader.
    constexpr int kOverlappingReads = 200;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    std::map<std::string, std::string> expected;
    bool overlapped = true;
    // Runs at least 2000 rounds, and longer until the reader has made 200 reads. The deadline ends
    // the loop and fails the test instead of letting it hang.
    for (int round = 0; round < 2000 || reads < kOverlappingReads; ++round) {
        if (std::chrono::steady_clock::now() > deadline) {
            overlapped = false;
            break;
        }
        // Sixteen table names are reused, so reads replace earlier lines. Every third round drops
        // the line just read, and expected mirrors each change.
        const std::string table = "g_noSuchTable" + std::to_string(round % 16);
        const std::string line = table + ":Look " + std::to_string(round);
        instance.deserializeFromString(line + "\n");
        expected[table] = line;
        if (round % 3 == 0) {
            instance.dropKeptLine(table);
            expected.erase(table);
        }
    }
    writing = false;
    // Joined before the counters are checked, so the reader's last pass is counted and the reader
    // no longer touches instance.
    reader.join();
    ASSERT_TRUE(overlapped) << "the reader thread read only " << reads << " times within a minute of writes";
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(instance.keptLines(), expected);
}

} // namespace
