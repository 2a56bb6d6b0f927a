/*
 * Tests how an instance reacts to changes: the enable and hidden rules tied to the test-image
 * toggles and the palette choices, which change reasons apply those rules, and the changes the
 * plugin sends back to the host. It also covers the saved choice state that records LUT selections
 * by name, the mapping between LUT tables and their dropdowns, and the help and dialog buttons.
 * Most tests create an instance, drive it through the fixture's edit, which plays a user edit, and
 * read values and enabled or hidden flags back from the host. The toggle table creates and
 * destroys one instance per row so edits from one row cannot carry into the next.
 */
#include "InstanceFixture.h"
#include "NoDisplay.h"
#include "PluginLog.h"

#include "TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

using Value = testhost::PropertyStore::Value;

// This order fixes the order of each EnableRow's enabledAfter.
const std::vector<std::string> kTestToggles{"testRampToggle", "testSatToggle", "testToneToggle", "testVDLUTToggle",
                                            "testVDOverlayToggle"};

// One sequence of toggle edits, and the enabled state and overlay value expected afterwards.
struct EnableRow {
    const char *description;
    std::vector<std::pair<std::string, bool>> edits; // user edits in order
    std::vector<bool> enabledAfter;                  // in the order of kTestToggles
    bool overlayOnAfter;
};

// Turning one generator on disables the others, and the guide stays enabled only while the zones
// are on. Turning the last one off enables every toggle except the guide, and switching the zones
// off also clears the guide's value.
const EnableRow kEnableRows[] = {
    {"ramp on", {{"testRampToggle", true}}, {true, false, false, false, false}, false},
    {"ramp off again", {{"testRampToggle", true}, {"testRampToggle", false}}, {true, true, true, true, false}, false},
    {"saturation ramp on", {{"testSatToggle", true}}, {false, true, false, false, false}, false},
    {"tone map on", {{"testToneToggle", true}}, {false, false, true, false, false}, false},
    {"zones on", {{"testVDLUTToggle", true}}, {false, false, false, true, true}, false},
    {"zones and guide on", {{"testVDLUTToggle", true}, {"testVDOverlayToggle", true}},
     {false, false, false, true, true}, true},
    {"zones off switches the guide off",
     {{"testVDLUTToggle", true}, {"testVDOverlayToggle", true}, {"testVDLUTToggle", false}},
     {true, true, true, true, false}, false},
};

TEST_F(InstanceTest, TestImageTogglesLetOneOnAtATime)
{
    for (const EnableRow &row : kEnableRows) {
        SCOPED_TRACE(row.description);
        create();
        for (const auto &[name, on] : row.edits)
            ASSERT_EQ(edit(name, on ? 1 : 0), kOfxStatOK);
        for (size_t i = 0; i < kTestToggles.size(); ++i)
            EXPECT_EQ(enabled(kTestToggles[i]), row.enabledAfter[i]) << kTestToggles[i];
        EXPECT_EQ(intValue("testVDOverlayToggle") != 0, row.overlayOnAfter);
        // The dialog buttons stay enabled whatever the toggles do.
        for (const char *button : {"export33LUTButton", "export65LUTButton", "exportX01", "importX01"})
            EXPECT_TRUE(enabled(button)) << button;
        ASSERT_EQ(plugin->destroyInstance(), kOfxStatOK);
    }
}

// One step of the palette test: three choice indices set in order, and the stock selection, if
// any, that should show.
struct PaletteRow {
    int negative; // colorPaletteAOptions
    const char *shownStock;
    int print;    // colorPaletteBOptions
    int contrast; // contrastOptions
};

// Negative options: None Selected, Belarin, Major, Minor, Negative Stock,
// Negative Stock GEN 2, Photo Stock.
const PaletteRow kPaletteRows[] = {
    {0, nullptr, 0, 0},
    {2, "colorPaletteMajorSelections", 0, 0},
    {6, "colorPalettePhotoStockSelections", 1, 0},
    {1, "colorPaletteBelarinSelections", 0, 2},
    {5, "colorPaletteNegativeGEN2Selections", 2, 1},
};

// Every stock selection control; after each step, at most one of them may be enabled and shown.
const char *const kStockChoices[] = {"colorPaletteBelarinSelections",      "colorPaletteMajorSelections",
                                     "colorPaletteMinorSelections",        "colorPaletteNegativeSelections",
                                     "colorPaletteNegativeGEN2Selections", "colorPalettePhotoStockSelections"};

TEST_F(InstanceTest, PaletteChoicesShowOnlyTheControlsTheyUse)
{
    // One instance serves all rows, so each row's edits start from the previous row's state, and
    // the checks must hold whatever came before.
    create();
    for (const PaletteRow &row : kPaletteRows) {
        SCOPED_TRACE(row.negative);
        ASSERT_EQ(edit("colorPaletteAOptions", row.negative), kOfxStatOK);
        ASSERT_EQ(edit("colorPaletteBOptions", row.print), kOfxStatOK);
        ASSERT_EQ(edit("contrastOptions", row.contrast), kOfxStatOK);
        for (const char *stock : kStockChoices) {
            // A null shownStock, as on the row with negative 0, hides every stock choice.
            const bool shown = row.shownStock && std::string(stock) == row.shownStock;
            EXPECT_EQ(enabled(stock), shown) << stock;
            EXPECT_EQ(secret(stock), !shown) << stock;
        }
        // Each intensity is enabled only while its choice is past the placeholder 0.
        EXPECT_EQ(enabled("colorPaletteAIntensity"), row.negative > 0);
        EXPECT_EQ(enabled("colorPaletteBIntensity"), row.print > 0);
        EXPECT_EQ(enabled("contrastIntensity"), row.contrast > 0);
    }
}

TEST_F(InstanceTest, RestoredPaletteIsValidatedAtCreation)
{
    // The presets alone, with no edit, must give the same enable and hidden state that editing to
    // these values gives.
    create({{"colorPaletteAOptions", 2}, {"contrastOptions", 1}});
    EXPECT_TRUE(enabled("colorPaletteMajorSelections"));
    EXPECT_FALSE(secret("colorPaletteMajorSelections"));
    EXPECT_TRUE(secret("colorPaletteMinorSelections"));
    EXPECT_TRUE(enabled("colorPaletteAIntensity"));
    EXPECT_TRUE(enabled("contrastIntensity"));
    EXPECT_FALSE(enabled("colorPaletteBIntensity"));
}

TEST_F(InstanceTest, PluginEditRewritesNothing)
{
    create();
    param("testRampToggle").setValue(1);
    param("contrastOptions").setValue(1);
    // Changes reported as plugin edits apply no rules: the choice state stays empty, the contrast
    // intensity stays disabled, the saturation ramp stays enabled although the ramp is on, and the
    // plugin queues no edits of its own.
    ASSERT_EQ(plugin->notifyChange(*instance, {"contrastOptions", kOfxChangePluginEdited, 0}), kOfxStatOK);
    ASSERT_EQ(plugin->notifyChange(*instance, {"testRampToggle", kOfxChangePluginEdited, 0}), kOfxStatOK);
    EXPECT_EQ(stringValue("choiceMatchParam"), "");
    EXPECT_FALSE(enabled("contrastIntensity"));
    EXPECT_TRUE(enabled("testSatToggle"));
    EXPECT_TRUE(instance->pendingPluginEdits.empty());
}

TEST_F(InstanceTest, TimeChangeAppliesNoEnableRules)
{
    create();
    param("testRampToggle").setValue(1);
    // A time change is not a value change, so the other toggles stay enabled although the ramp is
    // on.
    ASSERT_EQ(plugin->timeChanged(*instance, "testRampToggle", 12), kOfxStatOK);
    EXPECT_TRUE(enabled("testSatToggle"));
    EXPECT_TRUE(enabled("testToneToggle"));
}

TEST_F(InstanceTest, OwnValueChangesComeBackAsPluginEdits)
{
    create();
    // Drops what creation delivered, so only the changes caused by the three edits below are
    // counted.
    instance->deliveredChanges.clear();
    ASSERT_EQ(edit("testVDLUTToggle", 1), kOfxStatOK);
    ASSERT_EQ(edit("testVDOverlayToggle", 1), kOfxStatOK);
    ASSERT_EQ(edit("testVDLUTToggle", 0, 4), kOfxStatOK);
    // Switching the zones off switches the guide off through its setter, and
    // the first edit stored the default output row in the choice state.
    std::vector<std::string> pluginEdits;
    for (const testhost::ParamChange &change : instance->deliveredChanges)
        if (change.reason == kOfxChangePluginEdited)
            pluginEdits.push_back(change.name);
    EXPECT_EQ(pluginEdits, (std::vector<std::string>{"choiceMatchParam", "testVDOverlayToggle"}));
    // Five in all: the three user edits plus the two plugin edits above.
    EXPECT_EQ(instance->deliveredChanges.size(), 5u);
}

TEST_F(InstanceTest, ChoiceStateFollowsEverySelectionIncludingNone)
{
    create();
    ASSERT_EQ(edit("contrastOptions", 2), kOfxStatOK);
    ASSERT_EQ(edit("colorPaletteAOptions", 2), kOfxStatOK);
    ASSERT_EQ(edit("colorPaletteMajorSelections", 1), kOfxStatOK);
    // The state is written before the edit's own rules run, so the last
    // selection shows once the next change or a save arrives.
    ASSERT_EQ(plugin->syncPrivateData(*instance), kOfxStatOK);
    // Out B appears although the output choice was never edited, because it is the default output
    // row, and Post A because the post-process choice has no placeholder; here the lines follow
    // table-name order after the version line.
    EXPECT_EQ(stringValue("choiceMatchParam"), "saved_with_version:Shadeforge RW 3.1.0\n"
                                               "g_contrastLUTs:Contrast B\n"
                                               "g_majorLutNames:Major A\n"
                                               "g_negativeOptions:Major\n"
                                               "g_outProfileLUTs:Out B\n"
                                               "g_postProcessLUT:Post A\n");
    // Every choice goes back to row 0, including the output profile, which was selected only by
    // default.
    ASSERT_EQ(edit("contrastOptions", 0), kOfxStatOK);
    ASSERT_EQ(edit("colorPaletteAOptions", 0), kOfxStatOK);
    ASSERT_EQ(edit("colorPaletteMajorSelections", 0), kOfxStatOK);
    ASSERT_EQ(edit("outputProfileOptions", 0), kOfxStatOK);
    // The post-process choice has no placeholder: only an empty table leaves
    // it without a selection.
    g_lutCategories["g_postProcessLUT"].clear();
    ASSERT_EQ(plugin->syncPrivateData(*instance), kOfxStatOK);
    // Nothing selected any more: the saved text must not bring the LUTs back.
    EXPECT_EQ(stringValue("choiceMatchParam"), "");
}

TEST_F(InstanceTest, RestoredProjectSelectsItsLutsByName)
{
    // Saved when "Contrast A" was the second row; a new look now sorts first.
    addLooks("g_contrastLUTs", {"Contrast 0"});
    // Contrast 0 now sorts first, so Contrast A is row 2 and a saved index would be wrong; the
    // lookup by name gives 2, and Major B gives 2 after the placeholder and Major A. The unknown
    // table's line must not fail creation.
    create({{"choiceMatchParam", std::string("saved_with_version:Shadeforge RW 3.1.0\n"
                                             "g_contrastLUTs:Contrast A\n"
                                             "g_majorLutNames:Major B\n"
                                             "g_unknownTable:Whatever\n")}});
    EXPECT_EQ(intValue("contrastOptions"), 2);
    EXPECT_EQ(intValue("colorPaletteMajorSelections"), 2);
}

TEST_F(InstanceTest, DropdownIndexIsTheBoundChoice)
{
    create();
    ASSERT_EQ(edit("contrastOptions", 2), kOfxStatOK);
    // 42 shows whether each call writes the default index or leaves it.
    int defaultIndex = 42;
    // The contrast table answers its bound choice's current row 2 and default 0; the output table
    // answers row 2 and default 2, because Out B holds the default uid.
    EXPECT_EQ(effect->getDropdownIndex("g_contrastLUTs", defaultIndex), 2);
    EXPECT_EQ(defaultIndex, 0);
    defaultIndex = 42;
    EXPECT_EQ(effect->getDropdownIndex("g_outProfileLUTs", defaultIndex), 2);
    EXPECT_EQ(defaultIndex, 2);
    defaultIndex = 42;
    EXPECT_EQ(effect->getDropdownIndex("g_photoStockLutNames", defaultIndex), 0);
    EXPECT_EQ(defaultIndex, 0);
    defaultIndex = 42;
    // An unknown table answers -1 and leaves the default untouched.
    EXPECT_EQ(effect->getDropdownIndex("g_noSuchTable", defaultIndex), -1);
    EXPECT_EQ(defaultIndex, 42);
    // Setting by table name writes the bound choice, and an unknown table name must be ignored
    // without failing.
    effect->setDropdownIndex("g_photoStockLutNames", 1);
    EXPECT_EQ(intValue("colorPalettePhotoStockSelections"), 1);
    effect->setDropdownIndex("g_noSuchTable", 1);
}

// A stand-in for the desktop's opener, first on PATH, notes the arguments it
// was started with; the button waits for the opener, so they are there when
// the press returns.
TEST_F(InstanceTest, HelpButtonOpensTheHelpPageWithTheDesktopOpener)
{
    // The opener script writes each of its arguments in brackets to a file named after itself.
    TempDir bin;
    const std::filesystem::path opener = bin / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nfor argument in \"$@\"; do echo \"[$argument]\"; done > \"$0.arguments\"\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    ::setenv("PATH", (bin.path().string() + ":" + std::getenv("PATH")).c_str(), 1);
    create();

    EXPECT_EQ(plugin->pressButton(*instance, "helpButton"), kOfxStatOK);
    std::ifstream arguments(opener.string() + ".arguments");
    std::stringstream text;
    text << arguments.rdbuf();
    // Exactly one argument, the help page address, and nothing else.
    EXPECT_EQ(text.str(), "[https://www.nordhue.com/shadeforge/help]\n");
}

// A render node has no display: a button that needs a dialog answers as a
// cancelled one, changes nothing and says why in the log.
TEST_F(InstanceTest, DialogButtonsWithoutADisplayChangeNothing)
{
    removeDisplay();
    create();
    ASSERT_EQ(plugin->syncPrivateData(*instance), kOfxStatOK);
    for (const char *button : {"export33LUTButton", "export65LUTButton", "exportX01", "importX01"}) {
        SCOPED_TRACE(button);
        // Only the log written after this point is searched, so each button must log its own
        // reason.
        const std::size_t logLength = pluginLogText().size();
        instance->deliveredChanges.clear();
        EXPECT_EQ(plugin->pressButton(*instance, button), kOfxStatOK);
        // The press is the only delivered change: a dialog that cannot open must set no parameter.
        EXPECT_EQ(instance->deliveredChanges.size(), 1u) << "only the press itself";
        const std::string logged = pluginLogText().substr(logLength);
        EXPECT_NE(logged.find("Cannot open a dialog"), std::string::npos) << logged;
    }
}

} // namespace
