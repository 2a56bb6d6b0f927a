#include "DialogDriver.h"
#include "InstanceWithDialogs.h"
#include "LookDocumentUser.h"
#include "NoDisplay.h"
#include "WindowDriver.h"

#include "TempDir.h"
#include "shared/LUTLoader.h"
#include "sources/NegativeParams.h"
#include "tests/sources/InstanceFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

const std::string kCategoriesSample = "A comma seperated list of categories";
const std::string kTagsSample = "A comma seperated list of tags";

// The look-document buttons of a live instance, pressed as a user presses
// them, with the dialogs of the built bundle's dialog module.
class LookDocumentButtonTest : public InstanceWithDialogs
{
protected:
    OfxStatus exportAs(const std::string& path, const LookDescription& description = {})
    {
        return pressExportX01(*plugin, *instance, path, description, &proposedName);
    }

    OfxStatus importFrom(const std::string& path) { return pressImportX01(*plugin, *instance, path); }

    // A second instance of the same effect, as a second node in a project.
    void createSecondInstance(const testhost::ParamValues& presets = {})
    {
        first = instance;
        create(presets);
    }

    double doubleValue(const std::string& name) { return std::get<double>(param(name).valueAt(0)); }

    std::string proposedName;
    testhost::HostEffect* first = nullptr;
};

TEST_F(LookDocumentButtonTest, ExportWritesTheDescribedLookUnderTheChosenName)
{
    ASSERT_EQ(edit("gainB", 0.5), kOfxStatOK);
    ASSERT_EQ(edit("saturation", 0.3), kOfxStatOK);
    const fs::path chosen = folder / "warm";
    ASSERT_EQ(exportAs(chosen.string(), {"Warm Night", "für Szene 4", "Film, Night", "warm,soft"}), kOfxStatOK);
    EXPECT_EQ(proposedName, "Warm Night");

    const vexa::X01Doc doc = readDocument(chosen.string() + ".x01");
    EXPECT_EQ(doc.name, "Warm Night");
    EXPECT_EQ(doc.note, "für Szene 4");
    EXPECT_EQ(doc.categoriesAsTokenString(), "Film,Night");
    EXPECT_EQ(doc.tagsAsTokenString(), "soft,warm");
    EXPECT_EQ(doc.intent, vexa::X01DocIntent::Grade);

    // The document holds the instance's look as the reader gives it back.
    PluginParams exported;
    effect->fetchParamsAtTime(0, exported);
    PluginParams read;
    ASSERT_TRUE(LUTLoader::importX01(chosen.string() + ".x01", read));
    EXPECT_NEAR(read.gainB, exported.gainB, 1e-4);
    EXPECT_NEAR(read.saturation, exported.saturation, 1e-4);
    EXPECT_EQ(read.saturationEnabled, exported.saturationEnabled);
}

TEST_F(LookDocumentButtonTest, OkWithoutTypingExportsTheSampleSentences)
{
    ASSERT_EQ(exportAs((folder / "plain").string()), kOfxStatOK);
    // Without a name the file is named after the look's LUTs and size 1.
    EXPECT_EQ(proposedName, "Out_B-1");
    const vexa::X01Doc doc = readDocument(folder / "plain.x01");
    EXPECT_EQ(doc.name, "");
    EXPECT_EQ(doc.note, "");
    EXPECT_EQ(doc.categoriesAsTokenString(), kCategoriesSample);
    EXPECT_EQ(doc.tagsAsTokenString(), kTagsSample);
}

// The file name proposed from the look's name replaces what no file name can
// hold; the document keeps the name as typed.
TEST_F(LookDocumentButtonTest, ProposedFileNameIsFitForAFileAndTheDocumentKeepsTheName)
{
    const struct
    {
        const char* name;
        const char* proposed;
    } rows[] = {{"Day/Night", "Day_Night"}, {"...", "Out_B-1"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path chosen = folder / (std::string(row.proposed) + ".x01");
        ASSERT_EQ(exportAs(chosen.string(), {row.name}), kOfxStatOK);
        EXPECT_EQ(proposedName, row.proposed);
        EXPECT_EQ(readDocument(chosen).name, row.name);
    }
}

TEST_F(LookDocumentButtonTest, ChosenNamesGetTheX01Extension)
{
    const struct
    {
        const char* typed;
        const char* written;
    } rows[] = {{"plain", "plain.x01"}, {"ends.", "ends..x01"}, {"look.x01", "look.x01"}, {"other.txt", "other.txt"}};
    for (const auto& row : rows) {
        ASSERT_EQ(exportAs((folder / row.typed).string()), kOfxStatOK) << row.typed;
        EXPECT_TRUE(fs::exists(folder / row.written)) << row.typed;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), std::ssize(rows));
}

TEST_F(LookDocumentButtonTest, CancelInTheWindowOrTheSaveDialogWritesNothing)
{
    {
        WindowDriver window("export window", findBuiltWindow("exportWindow"), [](GtkWindow* shown) {
            click(shown, "btnCancel");
            return true;
        });
        // Answers a save dialog that should not come, instead of leaving the
        // press waiting on it.
        DialogDriver unexpected(
            [](GtkFileChooserDialog* dialog) { gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL); });
        EXPECT_EQ(plugin->pressButton(*instance, "exportX01"), kOfxStatOK);
        EXPECT_TRUE(window.answered());
        EXPECT_FALSE(unexpected.answered()) << "no save dialog after a cancelled description";
        EXPECT_TRUE(fileChooserDialogs().empty()) << "no save dialog after a cancelled description";
    }
    {
        WindowDriver window("export window", findBuiltWindow("exportWindow"), [](GtkWindow* shown) {
            click(shown, "btnOK");
            return true;
        });
        DialogDriver save([](GtkFileChooserDialog* dialog) {
            gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), "typed but not saved");
            gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        });
        EXPECT_EQ(plugin->pressButton(*instance, "exportX01"), kOfxStatOK);
        EXPECT_TRUE(save.answered());
    }
    EXPECT_TRUE(fs::is_empty(folder.path()));
}

// /proc takes no new files, not even from root.
TEST_F(LookDocumentButtonTest, FailedWriteFailsThePressAndIsLogged)
{
    EXPECT_EQ(exportAs("/proc/look"), kOfxStatFailed);
    EXPECT_FALSE(fs::exists("/proc/look.x01"));
    const std::string log = pluginLogText();
    EXPECT_NE(log.find("[error] Cannot write the look to /proc/look.x01: "), std::string::npos) << log;
}

// Values the document carries as they are (lift, gamma and gain share one
// flag there, so they stay on together).
TEST_F(LookDocumentButtonTest, ImportSetsTheGradingOfAnExportedLook)
{
    const testhost::ParamValues graded{
        {"crunchAmount", 0.4},   {"lift", 0.05},         {"liftR", 0.02},           {"liftB", -0.03},
        {"gamma", 1.2},          {"gammaG", 0.9},        {"gain", 1.3},             {"gainR", 0.8},
        {"PrinterLight", 0.1},   {"PrinterLightB", -0.2}, {"PrinterLightToggle", 1}, {"saturation", 0.6},
        {"saturationToggle", 1}, {"PushPullLight", 0.3}, {"C", 0.7},               {"M", 1.1},
        {"temperature", 300.0},  {"globalBlend", 0.8},   {"globalBlendEnabled", 0}};
    for (const auto& [name, value] : graded)
        ASSERT_EQ(edit(name, value), kOfxStatOK) << name;
    const fs::path path = folder / "graded.x01";
    ASSERT_EQ(exportAs(path.string()), kOfxStatOK);

    createSecondInstance({{"idtProfile", 2}, {"gamutRAdjust", 1}, {"gamutRAdjustValue", 0.7}, {"testRampToggle", 1}});
    ASSERT_EQ(plugin->syncPrivateData(*instance), kOfxStatOK);
    const auto before = paramValues(*instance);
    ASSERT_EQ(importFrom(path.string()), kOfxStatOK);
    const auto after = paramValues(*instance);
    const auto exported = paramValues(*first);

    const char* const grading[] = {
        "crunchAmount",  "crunchBypass",  "lift",          "liftR",         "liftG",
        "liftB",         "liftToggle",    "gamma",         "gammaR",        "gammaG",
        "gammaB",        "gammaToggle",   "gain",          "gainR",         "gainG",
        "gainB",         "gainToggle",    "PrinterLight",  "PrinterLightR", "PrinterLightG",
        "PrinterLightB", "PrinterLightToggle", "saturation", "saturationToggle", "PushPullLight",
        "PushPullLightToggle", "C",       "M",             "Y",             "CMYAmount",
        "CMYToggle",     "temperature",   "temperatureToggle", "globalBlend", "globalBlendEnabled"};
    for (const char* name : grading) {
        // The document keeps five significant digits.
        if (const double* value = std::get_if<double>(&exported.at(name)))
            EXPECT_NEAR(std::get<double>(after.at(name)), *value, 1e-4 * std::max(1.0, std::abs(*value))) << name;
        else
            EXPECT_EQ(after.at(name), exported.at(name)) << name;
    }

    // The machine's profiles, gamut limits and test images stay as they were.
    for (const char* name : {"idtProfile", "outputProfileOptions", "gamutRAdjust", "gamutRAdjustValue", "gamutGAdjust",
                             "gamutGAdjustValue", "gamutBAdjust", "gamutBAdjustValue", "testRampToggle",
                             "testToneToggle", "testSatToggle", "testVDLUTToggle", "testVDOverlayToggle",
                             "choiceMatchParam"})
        EXPECT_EQ(after.at(name), before.at(name)) << name;
}

// The document's C, M and Y already carry the look's amount.
TEST_F(LookDocumentButtonTest, ImportSetsTheCmyAmountToOne)
{
    PluginParams look;
    look.cmyC = 1.2f;
    look.cmyM = 1.6f;
    look.cmyY = 1.4f;
    look.cmyAmount = 0.5f;
    look.cmyEnabled = true;
    const fs::path path = folder / "inks.x01";
    ASSERT_TRUE(LUTLoader::exportX01(path.string(), look, "Inks", "", "", ""));
    ASSERT_EQ(edit("CMYAmount", 0.3), kOfxStatOK);

    ASSERT_EQ(importFrom(path.string()), kOfxStatOK);
    EXPECT_EQ(doubleValue("CMYAmount"), 1.0);
    EXPECT_NEAR(doubleValue("C"), 0.6, 1e-5);
    EXPECT_NEAR(doubleValue("M"), 0.8, 1e-5);
    EXPECT_NEAR(doubleValue("Y"), 0.7, 1e-5);
    EXPECT_EQ(intValue("CMYToggle"), 0);
}

// A look that chose catalogue LUTs: each travels by uid and selects its row.
TEST_F(LookDocumentButtonTest, ImportSelectsTheLUTsByUid)
{
    PluginParams look;
    look.negativeUID = uidOf("g_majorLutNames", "Major B");
    look.negativeIntensity = 0.7f;
    look.negativeEnabled = true;
    look.printUID = uidOf("g_printLutNames", "Print B");
    look.printIntensity = 0.6f;
    look.printEnabled = true;
    look.contrastUID = uidOf("g_contrastLUTs", "Contrast A");
    look.contrastIntensity = 0.4f;
    look.postProcessUID = uidOf("g_postProcessLUT", "Post B");
    look.postProcessIntensity = 0.3f;
    look.postProcessEnabled = true;
    const fs::path path = folder / "chosen.x01";
    ASSERT_TRUE(LUTLoader::exportX01(path.string(), look, "Chosen", "", "", ""));

    ASSERT_EQ(importFrom(path.string()), kOfxStatOK);
    // Rows count from each choice's placeholders; the palettes list Belarin
    // before Major, and a stock choice has one placeholder.
    EXPECT_EQ(intValue("colorPaletteAOptions"), 2);
    EXPECT_EQ(intValue("colorPaletteMajorSelections"), 2);
    for (const auto& category : TintoraBeta2::g_negativeParams) {
        const std::string name(category.scriptName);
        const bool major = name == "colorPaletteMajorSelections";
        EXPECT_EQ(enabled(name), major) << name;
        EXPECT_EQ(secret(name), !major) << name;
    }
    EXPECT_TRUE(enabled("colorPaletteAIntensity"));
    EXPECT_NEAR(doubleValue("colorPaletteAIntensity"), 0.7, 1e-5);
    EXPECT_EQ(intValue("negativeToggle"), 0);
    EXPECT_EQ(intValue("colorPaletteBOptions"), 2);
    EXPECT_TRUE(enabled("colorPaletteBIntensity"));
    EXPECT_NEAR(doubleValue("colorPaletteBIntensity"), 0.6, 1e-5);
    EXPECT_EQ(intValue("contrastOptions"), 1);
    EXPECT_TRUE(enabled("contrastIntensity"));
    EXPECT_NEAR(doubleValue("contrastIntensity"), 0.4, 1e-5);
    EXPECT_EQ(intValue("printContrastToggle"), 1) << "the look's contrast is off";
    EXPECT_EQ(intValue("postProcessOptions"), 1);
    EXPECT_EQ(intValue("postProcessAdjust"), 1);
    EXPECT_NEAR(doubleValue("postProcessValue"), 0.3, 1e-5);
}

// Each LUT stage comes in on or off as the look has it, from an instance set
// the other way: the bypass toggles take the inverse of the look's flags.
TEST_F(LookDocumentButtonTest, ImportTurnsEachLUTStageOnOrOffAsTheLookHasIt)
{
    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "stages on" : "stages off");
        PluginParams look;
        look.negativeUID = uidOf("g_majorLutNames", "Major A");
        look.printUID = uidOf("g_printLutNames", "Print A");
        look.contrastUID = uidOf("g_contrastLUTs", "Contrast B");
        look.postProcessUID = uidOf("g_postProcessLUT", "Post A");
        look.negativeEnabled = look.printEnabled = look.contrastEnabled = look.postProcessEnabled = on;
        const fs::path path = folder / (on ? "on.x01" : "off.x01");
        ASSERT_TRUE(LUTLoader::exportX01(path.string(), look, "Stages", "", "", ""));
        for (const char* bypass : {"negativeToggle", "printToggle", "printContrastToggle"})
            ASSERT_EQ(edit(bypass, on ? 1 : 0), kOfxStatOK) << bypass;
        ASSERT_EQ(edit("postProcessAdjust", on ? 0 : 1), kOfxStatOK);

        ASSERT_EQ(importFrom(path.string()), kOfxStatOK);
        for (const char* bypass : {"negativeToggle", "printToggle", "printContrastToggle"})
            EXPECT_EQ(intValue(bypass), on ? 0 : 1) << bypass;
        EXPECT_EQ(intValue("postProcessAdjust"), on ? 1 : 0);
    }
}

// A look without a negative stock leaves the instance's negative intensity
// and bypass as they were.
TEST_F(LookDocumentButtonTest, ImportWithoutANegativeKeepsTheNegativeIntensityAndBypass)
{
    ASSERT_EQ(edit("colorPaletteAIntensity", 0.9), kOfxStatOK);
    ASSERT_EQ(edit("negativeToggle", 1), kOfxStatOK);
    PluginParams look;
    look.negativeIntensity = 0.2f;
    look.negativeEnabled = true;
    look.printUID = uidOf("g_printLutNames", "Print A");
    const fs::path path = folder / "no negative.x01";
    ASSERT_TRUE(LUTLoader::exportX01(path.string(), look, "No negative", "", "", ""));

    ASSERT_EQ(importFrom(path.string()), kOfxStatOK);
    EXPECT_EQ(intValue("colorPaletteBOptions"), 1) << "the import ran";
    EXPECT_EQ(intValue("colorPaletteAOptions"), 0);
    EXPECT_NEAR(doubleValue("colorPaletteAIntensity"), 0.9, 1e-9);
    EXPECT_EQ(intValue("negativeToggle"), 1);
}

// An animated look exports the frame the button was pressed on.
TEST_F(LookDocumentButtonTest, ExportTakesTheLookAtThePressTime)
{
    ASSERT_EQ(param("gainB").setValueAtTime(0, 0.5), kOfxStatOK);
    ASSERT_EQ(param("gainB").setValueAtTime(10, 1.5), kOfxStatOK);
    const fs::path path = folder / "animated.x01";
    ASSERT_EQ(pressExportX01(*plugin, *instance, path.string(), {}, nullptr, 10), kOfxStatOK);

    PluginParams atTen;
    effect->fetchParamsAtTime(10, atTen);
    PluginParams read;
    ASSERT_TRUE(LUTLoader::importX01(path.string(), read));
    EXPECT_NEAR(read.gainB, atTen.gainB, 1e-4);
    PluginParams atZero;
    effect->fetchParamsAtTime(0, atZero);
    EXPECT_GT(std::abs(atTen.gainB - atZero.gainB), 0.1f) << "the two frames differ in the document's gain";
}

// A file whose name has no extension, typed in the open dialog, is read as
// it is named; with ".x01" added the read would find no file. (No document
// lies beside it under that name: the dialog's location field would complete
// the typed name to it.)
TEST_F(LookDocumentButtonTest, ImportReadsTheChosenPathWithoutAddingAnExtension)
{
    PluginParams look;
    look.saturation = 0.4f;
    look.saturationEnabled = true;
    const fs::path path = folder / "look without extension";
    ASSERT_TRUE(LUTLoader::exportX01(path.string(), look, "Plain", "", "", ""));
    ASSERT_NE(doubleValue("saturation"), 0.4);

    WindowDriver open("open dialog", findFileChooser(),
                      [&](GtkWindow* dialog) { return typeFile(dialog, path.string()); });
    ASSERT_EQ(plugin->pressButton(*instance, "importX01"), kOfxStatOK);
    EXPECT_TRUE(open.answered());
    EXPECT_NEAR(doubleValue("saturation"), 0.4, 1e-5);
}

// The imported look decides the negative, print, contrast and post-process
// choices and the stock of its palette: saved lines of looks this machine
// lacks no longer stand for them. Other lines stay for the next machine.
TEST_F(LookDocumentButtonTest, ImportSettlesTheSavedLinesOfTheChoicesItSets)
{
    createSecondInstance({{"choiceMatchParam", std::string("g_contrastLUTs:Lost\n"
                                                           "g_majorLutNames:Lost\n"
                                                           "g_minorLutNames:Lost\n"
                                                           "g_postProcessLUT:Lost\n"
                                                           "g_printLutNames:Lost\n"
                                                           "g_unknownTable:Lost\n")}});
    ASSERT_EQ(effect->keptLines().size(), 6u);
    PluginParams look;
    look.negativeUID = uidOf("g_majorLutNames", "Major B");
    look.printUID = uidOf("g_printLutNames", "Print B");
    look.contrastUID = uidOf("g_contrastLUTs", "Contrast A");
    look.postProcessUID = uidOf("g_postProcessLUT", "Post B");
    const fs::path path = folder / "chosen.x01";
    ASSERT_TRUE(LUTLoader::exportX01(path.string(), look, "Chosen", "", "", ""));

    ASSERT_EQ(importFrom(path.string()), kOfxStatOK);
    std::vector<std::string> kept;
    for (const auto& [table, line] : effect->keptLines())
        kept.push_back(table);
    EXPECT_EQ(kept, (std::vector<std::string>{"g_minorLutNames", "g_unknownTable"}));
}

// Uids this machine's library does not hold select nothing: the choices stay
// on their placeholders and post-processing is off, not on the first LUT.
// The warning on the instance names every choice left so.
TEST_F(LookDocumentButtonTest, ImportOfUnknownUidsLeavesPlaceholdersAndPostProcessOff)
{
    ASSERT_EQ(edit("colorPaletteBOptions", 1), kOfxStatOK);
    ASSERT_EQ(edit("postProcessOptions", 1), kOfxStatOK);
    PluginParams look;
    look.negativeUID = "elsewhere#negative";
    look.negativeIntensity = 0.7f;
    look.printUID = "elsewhere#print";
    look.printEnabled = true;
    look.contrastUID = "elsewhere#contrast";
    look.postProcessUID = "elsewhere#post";
    look.postProcessEnabled = true;
    const fs::path path = folder / "foreign.x01";
    ASSERT_TRUE(LUTLoader::exportX01(path.string(), look, "Foreign", "", "", ""));

    ASSERT_EQ(importFrom(path.string()), kOfxStatOK);
    for (const char* choice : {"colorPaletteAOptions", "colorPaletteBOptions", "contrastOptions", "postProcessOptions"})
        EXPECT_EQ(intValue(choice), 0) << choice;
    for (const char* intensity : {"colorPaletteAIntensity", "colorPaletteBIntensity", "contrastIntensity"})
        EXPECT_FALSE(enabled(intensity)) << intensity;
    for (const auto& category : TintoraBeta2::g_negativeParams)
        EXPECT_TRUE(secret(std::string(category.scriptName))) << category.scriptName;
    EXPECT_NEAR(doubleValue("colorPaletteAIntensity"), 0.7, 1e-5);
    EXPECT_EQ(intValue("postProcessAdjust"), 0);
    const testhost::HostMessage& warning = instance->persistentMessage;
    EXPECT_EQ(warning.type, kOfxMessageWarning);
    for (const char* label : {"Negative", "Print Stock", "Contrast Option", "PP Options"})
        EXPECT_NE(warning.text.find("\"" + std::string(label) + "\""), std::string::npos)
            << label << ": " << warning.text;
}

TEST_F(LookDocumentButtonTest, ImportOfAnUnreadableDocumentChangesNothingAndIsLogged)
{
    ASSERT_EQ(edit("gainB", 0.5), kOfxStatOK);
    ASSERT_EQ(plugin->syncPrivateData(*instance), kOfxStatOK);
    const fs::path path = folder / "broken.x01";
    std::ofstream(path) << "<x01Doc><NAME>unterminated";
    const auto before = paramValues(*instance);
    ASSERT_EQ(importFrom(path.string()), kOfxStatOK);
    EXPECT_EQ(paramValues(*instance), before);
    const std::string log = pluginLogText();
    EXPECT_NE(log.find("[error] Unable to open and parse x01: " + path.string()), std::string::npos) << log;
}

// Without a display GTK cannot start; the host process lives on and both
// buttons answer as cancelled.
TEST_F(LookDocumentButtonTest, NoDisplayIsLoggedAndChangesNothing)
{
    removeDisplay();
    ASSERT_EQ(plugin->syncPrivateData(*instance), kOfxStatOK);
    const auto before = paramValues(*instance);
    for (const char* button : {"exportX01", "importX01"})
        EXPECT_EQ(plugin->pressButton(*instance, button), kOfxStatOK) << button;
    EXPECT_EQ(paramValues(*instance), before);
    EXPECT_TRUE(fs::is_empty(folder.path()));
    const std::string log = pluginLogText();
    EXPECT_NE(log.find("[error] Cannot open a dialog: GTK found no display"), std::string::npos) << log;
}

TEST_F(LookDocumentButtonTest, CancelledImportChangesNothing)
{
    ASSERT_EQ(plugin->syncPrivateData(*instance), kOfxStatOK);
    const auto before = paramValues(*instance);
    WindowDriver open("open dialog", findFileChooser(), [](GtkWindow* dialog) {
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
        return true;
    });
    EXPECT_EQ(plugin->pressButton(*instance, "importX01"), kOfxStatOK);
    EXPECT_TRUE(open.answered());
    EXPECT_EQ(paramValues(*instance), before);
}

} // namespace
