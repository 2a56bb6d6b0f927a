#include "sources/TintoraZR.h"

#include "ofx/Exceptions.h"
#include "sources/LUTExport.h"

#include "ofx/OfxParam.h"
#include "shared/CatalogueLookups.h"
#include "shared/LUTCatalogue.h"
#include "sources/HelpPage.h"
#include "sources/HostRecognition.h"
#include "sources/NegativeParams.h"
#include "sources/TintoraFactory.h"

namespace TintoraBeta2 {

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
      export65LUTButton(fetchPushButtonParam("export65LUTButton")), exportX01(fetchPushButtonParam("exportX01"))
{
    setSupportsTiles(false);
    for (const NegativeParam &category : g_negativeParams)
        paletteChoices[std::string(category.label)] = fetchChoiceParam(std::string(category.scriptName));
    syncFromPrivateData();
    validatePaletteAt(0);
    // These hosts convert from and to ACES themselves through the last rows,
    // whatever the project was saved with.
    if (isNuke || isBaselight) {
        idtProfile->setValue(idtProfile->getNOptions() - 1);
        outputProfileOptions->setValue(outputProfileOptions->getNOptions() - 1);
    }
}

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
    const std::map<std::string, OFX::ChoiceParam *> fixed{
        {"g_idtProfileLUTs", idtProfile},         {"g_contrastLUTs", contrastOptions},
        {"g_negativeOptions", colorPaletteAOptions}, {"g_printLutNames", colorPaletteBOptions},
        {"g_outProfileLUTs", outputProfileOptions}, {"g_postProcessLUT", postProcessOptions},
    };
    if (auto found = fixed.find(table); found != fixed.end())
        return found->second;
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
    OFX::ChoiceParam *choice = choiceBoundTo(table);
    if (!choice)
        return -1;
    defaultIndex = choice->getDefault();
    return choice->getValueAtTime(0);
}

void TintoraZR::setDropdownIndex(const std::string &table, int index)
{
    if (OFX::ChoiceParam *choice = choiceBoundTo(table))
        choice->setValue(index);
}

void TintoraZR::validatePaletteAt(double time)
{
    validatePalette(colorPaletteAOptions->getValueAtTime(time), colorPaletteBOptions->getValueAtTime(time),
                    contrastOptions->getValueAtTime(time));
}

void TintoraZR::validatePalette(int a, int b, int c)
{
    colorPaletteAIntensity->setEnabled(false);
    colorPaletteBIntensity->setEnabled(false);
    for (const auto &[label, choice] : paletteChoices) {
        choice->setEnabled(false);
        choice->setIsSecret(true);
    }
    contrastIntensity->setEnabled(false);
    if (a > 0) {
        std::string palette;
        getLUTByIndex("g_negativeOptions", a - 1, palette);
        if (auto choice = paletteChoices.find(palette); choice != paletteChoices.end()) {
            choice->second->setEnabled(true);
            choice->second->setIsSecret(false);
        }
        colorPaletteAIntensity->setEnabled(true);
    }
    if (b > 0)
        colorPaletteBIntensity->setEnabled(true);
    if (c > 0)
        contrastIntensity->setEnabled(true);
}

void TintoraZR::setParamEnables(double time)
{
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
    testVDOverlayToggle->setEnabled(active == testVDLUTToggle);
    if (!active && testVDOverlayToggle->getValue())
        testVDOverlayToggle->setValue(false);
}

void TintoraZR::renderLUT(double time, int size)
{
    PluginParams params;
    fetchParamsAtTime(time, params);
    if (exportLUT(params, size, kLutExportFolder) == ExportResult::WriteFailed)
        OFX::throwSuiteStatusException(kOfxStatFailed);
}

void TintoraZR::changedParam(const OFX::InstanceChangedArgs &args, const std::string &paramName)
{
    if (args.reason == OFX::eChangePluginEdit)
        return;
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
    // The look-document buttons have no action yet.
    if (args.reason == OFX::eChangeUserEdit)
        setParamEnables(args.time);
}

} // namespace TintoraBeta2
