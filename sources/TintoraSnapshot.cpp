/*
 * Turns the effect's parameters at one time into a PluginParams and decides when a frame can pass
 * through. fetchParamsAtTime reads every control, inverting bypass toggles into enabled flags. It
 * maps the profile choices to a host transform mode and hands the LUT choices, as row positions,
 * to lutIndex2lutInfo, which fills in the table paths. isIdentity reads the same snapshot and
 * compares each pixel-changing control with its neutral value. It passes the source through only
 * when nothing would alter the pixels and no missing look is read.
 */
#include "sources/TintoraZR.h"

#include "shared/CatalogueLookups.h"
#include "sources/GradingDefaults.h"
#include "sources/NegativeParams.h"

#include <utility>

namespace TintoraBeta2 {

namespace {

// The transform mode a profile choice selects on this host: its last row is
// the host's built-in ACES conversion.
int transformMode(const OFX::ChoiceParam &profile, double time, bool isNuke, bool isBaselight, int current)
{
    // Any other host keeps the mode already in the params.
    if (!isNuke && !isBaselight)
        return current;
    // For example, with 5 options, row 4 selects the host conversion and rows 0 to 3 give mode 0.
    if (profile.getValueAtTime(time) != profile.getNOptions() - 1)
        return 0;
    return isNuke ? 1 : 2;
}

float valueAt(const OFX::DoubleParam &param, double time)
{
    return static_cast<float>(param.getValueAtTime(time));
}

// A gamut limit's amount is kept in percent.
float fractionAt(const OFX::DoubleParam &param, double time)
{
    // A stored 100 becomes 1.0, the amount that keeps the whole colour.
    return static_cast<float>(param.getValueAtTime(time)) / 100.0f;
}

} // namespace

void TintoraZR::fetchParamsAtTime(double time, PluginParams &p)
{
    p.gamutREnabled = gamutRAdjust->getValueAtTime(time);
    p.gamutGEnabled = gamutGAdjust->getValueAtTime(time);
    p.gamutBEnabled = gamutBAdjust->getValueAtTime(time);
    p.gamutRAmount = fractionAt(*gamutRAdjustValue, time);
    p.gamutGAmount = fractionAt(*gamutGAdjustValue, time);
    p.gamutBAmount = fractionAt(*gamutBAdjustValue, time);

    p.crunchAmount = valueAt(*crunchAmount, time);
    // This control and the other toggles below are bypass switches, so enabled is their negation.
    // globalBlendEnabled, postProcessAdjust and the gamut switches are read as they are.
    p.crunchEnabled = !crunchBypass->getValueAtTime(time);
    p.liftMaster = valueAt(*lift, time);
    p.liftR = valueAt(*liftR, time);
    p.liftG = valueAt(*liftG, time);
    p.liftB = valueAt(*liftB, time);
    p.liftEnabled = !liftToggle->getValueAtTime(time);
    p.gammaMaster = valueAt(*gamma, time);
    p.gammaR = valueAt(*gammaR, time);
    p.gammaG = valueAt(*gammaG, time);
    p.gammaB = valueAt(*gammaB, time);
    p.gammaEnabled = !gammaToggle->getValueAtTime(time);
    p.gainMaster = valueAt(*gain, time);
    p.gainR = valueAt(*gainR, time);
    p.gainG = valueAt(*gainG, time);
    p.gainB = valueAt(*gainB, time);
    p.gainEnabled = !gainToggle->getValueAtTime(time);
    p.saturation = valueAt(*saturation, time);
    p.saturationEnabled = !saturationToggle->getValueAtTime(time);
    p.printerLightMaster = valueAt(*PrinterLight, time);
    p.printerLightR = valueAt(*PrinterLightR, time);
    p.printerLightG = valueAt(*PrinterLightG, time);
    p.printerLightB = valueAt(*PrinterLightB, time);
    p.printerLightsEnabled = !PrinterLightToggle->getValueAtTime(time);
    p.pushPull = valueAt(*PushPullLight, time);
    p.pushPullEnabled = !PushPullLightToggle->getValueAtTime(time);
    p.cmyAmount = valueAt(*CMYAmount, time);
    p.cmyC = valueAt(*C, time);
    p.cmyM = valueAt(*M, time);
    p.cmyY = valueAt(*Y, time);
    p.cmyEnabled = !CMYToggle->getValueAtTime(time);
    p.temperature = valueAt(*temperature, time);
    p.temperatureEnabled = !temperatureToggle->getValueAtTime(time);

    // Each of these needs the matching profile choice, so idtProfile and outputProfileOptions must
    // both be fetched already.
    p.outputMode = transformMode(*outputProfileOptions, time, isNuke, isBaselight, p.outputMode);
    p.inputMode = transformMode(*idtProfile, time, isNuke, isBaselight, p.inputMode);

    p.testRamp = testRampToggle->getValueAtTime(time);
    p.testSat = testSatToggle->getValueAtTime(time);
    p.testTone = testToneToggle->getValueAtTime(time);
    p.testVDLUT = testVDLUTToggle->getValueAtTime(time);
    p.testVDOverlay = testVDOverlayToggle->getValueAtTime(time);
    p.globalBlend = valueAt(*globalBlend, time);
    p.globalBlendEnabled = globalBlendEnabled->getValueAtTime(time);

    const int negativeOption = colorPaletteAOptions->getValueAtTime(time);
    p.negativeEnabled = !negativeToggle->getValueAtTime(time);
    p.negativeIntensity = valueAt(*colorPaletteAIntensity, time);

    // The stock chosen in each palette, as a row position: -1 on its placeholder.
    std::map<std::string, int32_t> stockPositions;
    // Every palette starts at row 0, so a category with no choice of its own still has an entry.
    for (const NegativeParam &category : g_negativeParams)
        stockPositions[std::string(category.label)] = 0;
    // Row 0 of a palette choice is its placeholder, which gives -1 here.
    for (const auto &[label, choice] : paletteChoices)
        stockPositions[label] = choice->getValueAtTime(time) - 1;

    const int printOption = colorPaletteBOptions->getValueAtTime(time);
    p.printEnabled = !printToggle->getValueAtTime(time);
    p.printIntensity = valueAt(*colorPaletteBIntensity, time);
    const int postProcessOption = postProcessOptions->getValueAtTime(time);
    p.postProcessEnabled = postProcessAdjust->getValueAtTime(time);
    p.postProcessIntensity = valueAt(*postProcessValue, time);
    const int contrastOption = contrastOptions->getValueAtTime(time);
    p.contrastIntensity = valueAt(*contrastIntensity, time);
    p.contrastEnabled = !printContrastToggle->getValueAtTime(time);

    // Every choice but the post-process one is passed minus one, so a placeholder first row
    // becomes -1.
    lutIndex2lutInfo(idtProfile->getValueAtTime(time) - 1, outputProfileOptions->getValueAtTime(time) - 1,
                     negativeOption - 1, stockPositions, contrastOption - 1, printOption - 1, postProcessOption, p);
}

bool TintoraZR::isIdentity(const OFX::IsIdentityArguments &args, OFX::Clip *&identityClip, double &identityTime)
{
    // Read before the snapshot, for the same reason as in render: a later message change is not
    // overwritten.
    const std::uint64_t changesSeen = messageChangesNow();
    PluginParams p;
    fetchParamsAtTime(args.time, p);

    // Every control that changes pixels, at the value that leaves them as
    // they are. A bypassed stage still counts: that costs a render at most.
    const std::pair<float, double> controls[] = {
        {p.printerLightMaster, 0},   {p.printerLightR, 0},     {p.printerLightG, 0},
        {p.printerLightB, 0},        {p.liftMaster, g_liftDef}, {p.liftR, g_liftDef},
        {p.liftG, g_liftDef},        {p.liftB, g_liftDef},     {p.gammaMaster, g_gammaDef},
        {p.gammaR, g_gammaDef},      {p.gammaG, g_gammaDef},   {p.gammaB, g_gammaDef},
        {p.gainMaster, g_gainDef},   {p.gainR, g_gainDef},     {p.gainG, g_gainDef},
        {p.gainB, g_gainDef},        {p.cmyAmount, g_cmyDef},  {p.cmyC, g_gainDef},
        {p.cmyM, g_gainDef},         {p.cmyY, g_gainDef},      {p.pushPull, g_gainDef},
        {p.crunchAmount, 0},         {p.saturation, g_satDef}, {p.temperature, g_tempDef},
    };
    // One control off its neutral value is enough to render.
    for (const auto &[value, neutral] : controls)
        if (static_cast<double>(value) != neutral)
            return false;

    // A gamut limit's amount is the share of the colour it keeps: only the
    // full amount leaves pixels as they are.
    const bool gamutLimited = (p.gamutREnabled && p.gamutRAmount != 1) || (p.gamutGEnabled && p.gamutGAmount != 1) ||
                              (p.gamutBEnabled && p.gamutBAmount != 1);
    // Post-processing counts only when it is on, has a table path and has an intensity other than
    // the default.
    const bool postProcessed = p.postProcessEnabled && !p.postProcessPath.empty() &&
                               static_cast<double>(p.postProcessIntensity) != g_postProcessDef;
    const bool testImage = p.testRamp || p.testSat || p.testTone || p.testVDLUT || p.testVDOverlay;
    // Any chosen table path means a LUT stage alters the frame.
    const bool lutChosen = !p.idtPath.empty() || !p.outputPath.empty() || !p.contrastPath.empty() ||
                           !p.negativePath.empty() || !p.printPath.empty();
    // The render says why it cannot give the frame the project shows.
    if (gamutLimited || postProcessed || testImage || lutChosen || p.inputMode != 0 || p.outputMode != 0 ||
        !missingLooksRead(args.time, p).empty())
        return false;

    // The frame passes through instead of rendering: an error a render left
    // is no longer the frame's.
    showFrameOutcome(changesSeen, std::nullopt);
    // The source at the same time stands in for the output.
    identityClip = sourceClip;
    identityTime = args.time;
    return true;
}

} // namespace TintoraBeta2
