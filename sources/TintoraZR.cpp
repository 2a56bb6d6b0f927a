/*
 * Binds the effect's clips and every parameter at construction, then mirrors the LUT selections
 * into the string parameter choiceMatchParam (syncPrivateData) and reads them back from it
 * (syncFromPrivateData). choiceBoundTo maps a catalogue table name to the choice that shows its
 * rows, and getDropdownIndex and setDropdownIndex work through it. changedParam is where host
 * notifications arrive. On a user edit it first settles any kept line. For every change other than
 * the plug-in's own it then re-serializes the state and dispatches to palette validation, help,
 * LUT or look-document export, or import. Last, on user edits only, it applies the test-image
 * enable rules. Import writes each grading stage through setStage and resolves the document's LUT
 * uids in selectImportedLUTs, which answers the uids it could not place so they can be warned of.
 */
#include "sources/TintoraZR.h"

#include "ofx/Exceptions.h"
#include "sources/LUTExport.h"
#include "sources/LookDocumentActions.h"

#include "ofx/OfxParam.h"
#include "shared/CatalogueLookups.h"
#include "shared/LUTCatalogue.h"
#include "sources/HelpPage.h"
#include "sources/HostRecognition.h"
#include "sources/NegativeParams.h"
#include "sources/TintoraFactory.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace TintoraBeta2 {

// Every fetch names a parameter by its script name; isNuke and isBaselight are read from the host
// once, here.
TintoraZR::TintoraZR(OfxImageEffectHandle handle)
    : OFX::ImageEffect(handle), outputClip(fetchClip(kOfxImageEffectOutputClipName)),
      sourceClip(fetchClip(kOfxImageEffectSimpleSourceClipName)),
      choiceMatchParam(fetchStringParam("choiceMatchParam")), idtProfile(fetchChoiceParam("idtProfile")),
      contrastOptions(fetchChoiceParam("contrastOptions")), contrastIntensity(fetchDoubleParam("contrastIntensity")),
      colorPaletteAOptions(fetchChoiceParam("colorPaletteAOptions")),
      colorPaletteAIntensity(fetchDoubleParam("colorPaletteAIntensity")),
      colorPaletteBOptions(fetchChoiceParam("colorPaletteBOptions")),
      colorPaletteBIntensity(fetchDoubleParam("colorPaletteBIntensity")),
      outputProfileOptions(fetchChoiceParam("outputProfileOptions")),
      postProcessOptions(fetchChoiceParam("postProcessOptions")),
      postProcessAdjust(fetchBooleanParam("postProcessAdjust")), postProcessValue(fetchDoubleParam("postProcessValue")),
      gamutRAdjust(fetchBooleanParam("gamutRAdjust")), gamutRAdjustValue(fetchDoubleParam("gamutRAdjustValue")),
      gamutGAdjust(fetchBooleanParam("gamutGAdjust")), gamutGAdjustValue(fetchDoubleParam("gamutGAdjustValue")),
      gamutBAdjust(fetchBooleanParam("gamutBAdjust")), gamutBAdjustValue(fetchDoubleParam("gamutBAdjustValue")),
      crunchAmount(fetchDoubleParam("crunchAmount")), crunchBypass(fetchBooleanParam("crunchBypass")),
      lift(fetchDoubleParam("lift")), liftR(fetchDoubleParam("liftR")), liftG(fetchDoubleParam("liftG")),
      liftB(fetchDoubleParam("liftB")), liftToggle(fetchBooleanParam("liftToggle")), gamma(fetchDoubleParam("gamma")),
      gammaR(fetchDoubleParam("gammaR")), gammaG(fetchDoubleParam("gammaG")), gammaB(fetchDoubleParam("gammaB")),
      gammaToggle(fetchBooleanParam("gammaToggle")), gain(fetchDoubleParam("gain")), gainR(fetchDoubleParam("gainR")),
      gainG(fetchDoubleParam("gainG")), gainB(fetchDoubleParam("gainB")), gainToggle(fetchBooleanParam("gainToggle")),
      saturation(fetchDoubleParam("saturation")), saturationToggle(fetchBooleanParam("saturationToggle")),
      testRampToggle(fetchBooleanParam("testRampToggle")), testToneToggle(fetchBooleanParam("testToneToggle")),
      testSatToggle(fetchBooleanParam("testSatToggle")), testVDLUTToggle(fetchBooleanParam("testVDLUTToggle")),
      testVDOverlayToggle(fetchBooleanParam("testVDOverlayToggle")),
      negativeToggle(fetchBooleanParam("negativeToggle")),
      printContrastToggle(fetchBooleanParam("printContrastToggle")), printToggle(fetchBooleanParam("printToggle")),
      PrinterLight(fetchDoubleParam("PrinterLight")), PrinterLightR(fetchDoubleParam("PrinterLightR")),
      PrinterLightG(fetchDoubleParam("PrinterLightG")), PrinterLightB(fetchDoubleParam("PrinterLightB")),
      PrinterLightToggle(fetchBooleanParam("PrinterLightToggle")), PushPullLight(fetchDoubleParam("PushPullLight")),
      PushPullLightToggle(fetchBooleanParam("PushPullLightToggle")), C(fetchDoubleParam("C")),
      M(fetchDoubleParam("M")), Y(fetchDoubleParam("Y")), CMYAmount(fetchDoubleParam("CMYAmount")),
      CMYToggle(fetchBooleanParam("CMYToggle")), temperature(fetchDoubleParam("temperature")),
      temperatureToggle(fetchBooleanParam("temperatureToggle")), globalBlend(fetchDoubleParam("globalBlend")),
      globalBlendEnabled(fetchBooleanParam("globalBlendEnabled")), isNuke(isNukeHost()),
      isBaselight(isBaselightHost()), export33LUTButton(fetchPushButtonParam("export33LUTButton")),
      export65LUTButton(fetchPushButtonParam("export65LUTButton")),
      exportX01Button(fetchPushButtonParam("exportX01"))
{
    // The render is handed whole images rather than tiles.
    setSupportsTiles(false);
    // One choice per negative category, keyed by its label, which is the key validatePalette and
    // selectImportedLUTs look palettes up by.
    for (const NegativeParam &category : g_negativeParams)
        paletteChoices[std::string(category.label)] = fetchChoiceParam(std::string(category.scriptName));
    // The saved selections are restored before the palette enables below are worked out from the
    // choices.
    syncFromPrivateData();
    // Uses the choice values at time 0.
    validatePaletteAt(0);
    // These hosts convert from and to ACES themselves through the last rows,
    // whatever the project was saved with.
    if (isNuke || isBaselight) {
        // With N options the row set is N-1, the last one.
        idtProfile->setValue(idtProfile->getNOptions() - 1);
        outputProfileOptions->setValue(outputProfileOptions->getNOptions() - 1);
        // The saved lines of both profile tables are dropped, since the forced rows replace
        // whatever the project kept.
        dropKeptLine("g_idtProfileLUTs");
        dropKeptLine("g_outProfileLUTs");
    }
}

// The setValue below reaches changedParam as a plug-in edit, which returns at once, so writing
// here does not recurse; an unchanged state is not written at all.
void TintoraZR::syncPrivateData()
{
    const std::string state = serializeToString();
    if (choiceMatchParam->getValue() != state)
        choiceMatchParam->setValue(state);
}

void TintoraZR::syncFromPrivateData()
{
    deserializeFromString(choiceMatchParam->getValue());
}

std::string TintoraZR::getPluginName()
{
    return kPluginLabel;
}

OFX::ChoiceParam *TintoraZR::choiceBoundTo(const std::string &table)
{
    // Built on each call; tables not listed here are searched among the palettes next.
    const std::map<std::string, OFX::ChoiceParam *> fixed{
        {"g_idtProfileLUTs", idtProfile},         {"g_contrastLUTs", contrastOptions},
        {"g_negativeOptions", colorPaletteAOptions}, {"g_printLutNames", colorPaletteBOptions},
        {"g_outProfileLUTs", outputProfileOptions}, {"g_postProcessLUT", postProcessOptions},
    };
    if (auto found = fixed.find(table); found != fixed.end())
        return found->second;
    // Finds the palette whose tableName is table and answers the choice under that palette's
    // label; a palette without a choice is skipped and the scan goes on.
    for (const auto &[label, palette] : g_paletteAOptionsArray) {
        if (palette.tableName != table)
            continue;
        if (auto choice = paletteChoices.find(label); choice != paletteChoices.end())
            return choice->second;
    }
    return nullptr;
}

int TintoraZR::getDropdownIndex(const std::string &table, int &defaultIndex)
{
    // -1 tells the caller no choice shows this table, and defaultIndex is then left untouched.
    OFX::ChoiceParam *choice = choiceBoundTo(table);
    if (!choice)
        return -1;
    defaultIndex = choice->getDefault();
    // Reads the value at time 0, as validatePaletteAt does in the constructor.
    return choice->getValueAtTime(0);
}

void TintoraZR::setDropdownIndex(const std::string &table, int index)
{
    // A table with no bound choice is ignored.
    if (OFX::ChoiceParam *choice = choiceBoundTo(table))
        choice->setValue(index);
}

void TintoraZR::validatePaletteAt(double time)
{
    // Raw choice values, in which row 0 of each is its placeholder.
    validatePalette(colorPaletteAOptions->getValueAtTime(time), colorPaletteBOptions->getValueAtTime(time),
                    contrastOptions->getValueAtTime(time));
}

void TintoraZR::validatePalette(int a, int b, int c)
{
    // Everything is disabled and every palette choice hidden first, so controls of a previously
    // chosen palette never stay shown.
    colorPaletteAIntensity->setEnabled(false);
    colorPaletteBIntensity->setEnabled(false);
    for (const auto &[label, choice] : paletteChoices) {
        choice->setEnabled(false);
        choice->setIsSecret(true);
    }
    contrastIntensity->setEnabled(false);
    // Row 0 is the placeholder, so row a-1 of g_negativeOptions names the palette: a=1 picks the
    // first label. A label with no choice still enables the intensity.
    if (a > 0) {
        std::string palette;
        getLUTByIndex("g_negativeOptions", a - 1, palette);
        if (auto choice = paletteChoices.find(palette); choice != paletteChoices.end()) {
            choice->second->setEnabled(true);
            choice->second->setIsSecret(false);
        }
        colorPaletteAIntensity->setEnabled(true);
    }
    // Print stock and contrast have no sub-choice, only their intensity.
    if (b > 0)
        colorPaletteBIntensity->setEnabled(true);
    if (c > 0)
        contrastIntensity->setEnabled(true);
}

void TintoraZR::setParamEnables(double time)
{
    // The order sets priority: with ramp and tone both on, ramp is active and tone is disabled
    // while its value stays on.
    OFX::BooleanParam *const toggles[] = {testRampToggle, testSatToggle, testToneToggle, testVDLUTToggle};
    // The first toggle that is on keeps the others off; with all off, each
    // may be switched on.
    OFX::BooleanParam *active = nullptr;
    for (OFX::BooleanParam *toggle : toggles) {
        if (toggle->getValueAtTime(time)) {
            active = toggle;
            break;
        }
    }
    for (OFX::BooleanParam *toggle : toggles)
        if (toggle != active)
            toggle->setEnabled(active == nullptr);
    // The overlay is usable only while the VD LUT image is the active one.
    testVDOverlayToggle->setEnabled(active == testVDLUTToggle);
    // With no test image on, an overlay left on is switched off. Under another active image it is
    // only disabled, and its value is kept.
    if (!active && testVDOverlayToggle->getValue())
        testVDOverlayToggle->setValue(false);
}

namespace {

// The host hears of a file that could not be written; a cancel is no failure.
void failIfNotWritten(ExportResult result)
{
    // Any other result, including a cancel, returns normally.
    if (result == ExportResult::WriteFailed)
        OFX::throwSuiteStatusException(kOfxStatFailed);
}

// One grading stage of an imported look: its values, then its bypass toggle,
// which is on when the stage is off.
void setStage(std::initializer_list<std::pair<OFX::DoubleParam *, float>> values, OFX::BooleanParam *bypass,
              bool enabled)
{
    // Values first, then the bypass, which is the inverse of enabled.
    for (const auto &[param, value] : values)
        param->setValue(value);
    bypass->setValue(!enabled);
}

} // namespace

// refuseMissingLooks fails the action before anything is written when the look reads a LUT this
// machine lacks; size is 33 or 65 from the buttons.
void TintoraZR::renderLUT(double time, int size)
{
    PluginParams params;
    fetchParamsAtTime(time, params);
    refuseMissingLooks(time, params, LookOutput::LUT);
    failIfNotWritten(exportLUT(params, size, kLutExportFolder));
}

void TintoraZR::exportX01(double time)
{
    PluginParams params;
    fetchParamsAtTime(time, params);
    // The Document output leaves the profiles out of the check.
    refuseMissingLooks(time, params, LookOutput::Document);
    // Qualified so that the free function is called: an unqualified name would find this member,
    // which takes a time rather than a look.
    failIfNotWritten(TintoraBeta2::exportX01(params));
}

void TintoraZR::importX01(double)
{
    PluginParams look;
    // A false answer returns before any parameter is touched.
    if (!TintoraBeta2::importX01(look))
        return;
    setStage({{crunchAmount, look.crunchAmount}}, crunchBypass, look.crunchEnabled);
    setStage({{lift, look.liftMaster}, {liftR, look.liftR}, {liftG, look.liftG}, {liftB, look.liftB}}, liftToggle,
             look.liftEnabled);
    setStage({{gamma, look.gammaMaster}, {gammaR, look.gammaR}, {gammaG, look.gammaG}, {gammaB, look.gammaB}},
             gammaToggle, look.gammaEnabled);
    setStage({{gain, look.gainMaster}, {gainR, look.gainR}, {gainG, look.gainG}, {gainB, look.gainB}}, gainToggle,
             look.gainEnabled);
    setStage({{PrinterLight, look.printerLightMaster},
              {PrinterLightR, look.printerLightR},
              {PrinterLightG, look.printerLightG},
              {PrinterLightB, look.printerLightB}},
             PrinterLightToggle, look.printerLightsEnabled);
    setStage({{saturation, look.saturation}}, saturationToggle, look.saturationEnabled);
    setStage({{PushPullLight, look.pushPull}}, PushPullLightToggle, look.pushPullEnabled);
    // The document's C, M and Y already carry its amount.
    setStage({{CMYAmount, 1.0f}, {C, look.cmyC}, {M, look.cmyM}, {Y, look.cmyY}}, CMYToggle, look.cmyEnabled);
    setStage({{temperature, look.temperature}}, temperatureToggle, look.temperatureEnabled);
    // The blend's enabled flag is set as it is, not inverted like the stage bypasses.
    globalBlend->setValue(look.globalBlend);
    globalBlendEnabled->setValue(look.globalBlendEnabled);
    // Uids that found no row are logged and shown as a warning.
    warnOfUnsetImport(selectImportedLUTs(look));
}

std::map<std::string, std::string> TintoraZR::selectImportedLUTs(const PluginParams &look)
{
    // Choice name to the uid the document named for it.
    std::map<std::string, std::string> unset;
    // A uid the document names that no row of the choice's table has.
    const auto noteIfUnset = [&unset](const OFX::ChoiceParam *choice, bool set, const std::string &uid) {
        // An empty uid means the document names no LUT for that slot, which is not reported.
        if (!set && !uid.empty())
            unset.emplace(choice->getName(), uid);
    };
    // All palette choices are hidden up front; only the palette holding the imported stock is
    // shown again.
    for (const auto &[label, choice] : paletteChoices) {
        choice->setEnabled(false);
        choice->setIsSecret(true);
    }
    // The imported look decides these choices, so their saved lines are settled.
    for (const char *table : {"g_negativeOptions", "g_printLutNames", "g_contrastLUTs", "g_postProcessLUT"})
        dropKeptLine(table);
    // The negative goes to its placeholder and stays there when the document names no negative;
    // intensity and bypass are then left as they were.
    colorPaletteAOptions->setValue(0);
    colorPaletteAIntensity->setEnabled(false);
    if (!look.negativeUID.empty()) {
        const std::string category = getNegativeCategoryByUID(look.negativeUID);
        bool set = false;
        if (!category.empty()) {
            // +1 skips the placeholder: a category at table index 2 lands on row 3.
            colorPaletteAOptions->setValue(1 + getLUTIndexByName("g_negativeOptions", category));
            const auto choice = paletteChoices.find(category);
            const auto palette = g_paletteAOptionsArray.find(category);
            if (choice != paletteChoices.end() && palette != g_paletteAOptionsArray.end()) {
                choice->second->setEnabled(true);
                choice->second->setIsSecret(false);
                // The stock's index in its palette's table, shifted by indexOffset to the palette
                // choice's row.
                const int index = getLUTIndexByUID(palette->second.tableName, look.negativeUID);
                if (index >= 0) {
                    set = true;
                    // The palette's own saved line is dropped only when the stock was found.
                    dropKeptLine(palette->second.tableName);
                    choice->second->setValue(index + palette->second.indexOffset);
                    colorPaletteAIntensity->setEnabled(true);
                }
            }
        }
        // No palette holds the stock: the palette choice is what stays unset.
        noteIfUnset(colorPaletteAOptions, set, look.negativeUID);
        // Intensity and bypass are taken from the document even when the stock could not be
        // placed.
        colorPaletteAIntensity->setValue(look.negativeIntensity);
        negativeToggle->setValue(!look.negativeEnabled);
    }

    // Example: a uid at table index 4 selects row 5 and enables the intensity. An empty or unknown
    // uid gives -1, so row 0 and a disabled intensity, and it is reported only when non-empty.
    const int print = look.printUID.empty() ? -1 : getLUTIndexByUID("g_printLutNames", look.printUID);
    noteIfUnset(colorPaletteBOptions, print >= 0, look.printUID);
    colorPaletteBOptions->setValue(print + 1);
    colorPaletteBIntensity->setEnabled(print >= 0);
    colorPaletteBIntensity->setValue(look.printIntensity);
    printToggle->setValue(!look.printEnabled);

    // Same scheme as the print stock, against the contrast table.
    const int contrast = look.contrastUID.empty() ? -1 : getLUTIndexByUID("g_contrastLUTs", look.contrastUID);
    noteIfUnset(contrastOptions, contrast >= 0, look.contrastUID);
    contrastOptions->setValue(contrast + 1);
    contrastIntensity->setEnabled(contrast >= 0);
    contrastIntensity->setValue(look.contrastIntensity);
    printContrastToggle->setValue(!look.contrastEnabled);

    // The list has no placeholder row: a look whose post-process LUT is not
    // in the catalogue turns post-processing off rather than on the first LUT.
    const int postProcess =
        look.postProcessUID.empty() ? -1 : getLUTIndexByUID("g_postProcessLUT", look.postProcessUID);
    // An unresolved uid lands on row 0, a real LUT, so the adjust flag below is forced off with
    // it.
    postProcessOptions->setValue(std::max(postProcess, 0));
    postProcessValue->setValue(look.postProcessIntensity);
    postProcessAdjust->setValue(look.postProcessEnabled && postProcess >= 0);
    noteIfUnset(postProcessOptions, postProcess >= 0, look.postProcessUID);
    return unset;
}

void TintoraZR::changedParam(const OFX::InstanceChangedArgs &args, const std::string &paramName)
{
    // Plug-in edits come from this code's own setValue calls; handling them would re-enter the
    // sync and dispatch.
    if (args.reason == OFX::eChangePluginEdit)
        return;
    // Settled before the sync, so the serialized state no longer carries the settled line.
    if (args.reason == OFX::eChangeUserEdit)
        settleKeptLineOf(paramName);
    syncPrivateData();
    if (paramName == "colorPaletteAOptions" || paramName == "colorPaletteBOptions" ||
        paramName == "contrastOptions")
        validatePaletteAt(args.time);
    else if (paramName == "helpButton")
        openHelpPage();
    else if (paramName == "export33LUTButton")
        renderLUT(args.time, 33);
    else if (paramName == "export65LUTButton")
        renderLUT(args.time, 65);
    else if (paramName == "exportX01")
        exportX01(args.time);
    else if (paramName == "importX01")
        importX01(args.time);
    // Test-image enables are recomputed only for user edits, after the dispatch.
    if (args.reason == OFX::eChangeUserEdit)
        setParamEnables(args.time);
}

} // namespace TintoraBeta2
