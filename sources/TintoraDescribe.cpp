/*
 * Describes the effect's clips and parameters to the OFX host. describeInContext defines the
 * source and output clips, then a Profiles group with the input profile choice and a hidden
 * string, then the grading, negative, print, post-process, test and output-profile controls, then
 * global blend and push buttons. Choice options are a placeholder row followed by the keys of a
 * catalogue table, and ACES rows are appended when isNukeHost or isBaselightHost holds. Defaults
 * that count options with getNOptions are set only after appendAcesRows, so they can point at the
 * appended rows. Every helper follows the same pattern: define a descriptor, set its labels, hint
 * and script name, and parent it only when a group is given.
 */
#include "sources/TintoraFactory.h"

#include "ofx/OfxParam.h"
#include "shared/CatalogueLookups.h"
#include "shared/LUTCatalogue.h"
#include "sources/GradingDefaults.h"
#include "sources/HostRecognition.h"
#include "sources/NegativeParams.h"

#include <optional>
#include <string>

namespace TintoraBeta2 {

namespace {

using OFX::BooleanParamDescriptor;
using OFX::ChoiceParamDescriptor;
using OFX::DoubleParamDescriptor;
using OFX::GroupParamDescriptor;
using OFX::ImageEffectDescriptor;

// Put on both clips through the supported-colour-spaces property.
constexpr const char *kColourSpace = "aces/linear";
// Looked up in g_outProfileLUTs to choose the output profile's default row.
constexpr const char *kDefaultOutputUID = "88181F53-F403-41D6-BC80-D199E01D0C62";
// Appended to the input and output choices when isNukeHost holds, after every catalogue row.
constexpr const char *kNukeAcesRow = "ACEScg | AP1";
constexpr const char *kBaselightAcesRow = "ACES 2065-1 | AP0";
// The only option of the post-process choice when its catalogue table has no keys.
constexpr const char *kNoPostProcessLook = "No Post Process Look";

// Uses the same label for all three label lengths and the name as the script name. The range and
// display range are the same, and each step is 0.001. The descriptor is returned so the caller can
// change it further.
DoubleParamDescriptor *defineScaleParam(ImageEffectDescriptor &desc, const std::string &name, const std::string &label,
                                        const std::string &hint, const GroupParamDescriptor *group, double min,
                                        double max, double defaultValue)
{
    DoubleParamDescriptor *param = desc.defineDoubleParam(name);
    param->setLabels(label, label, label);
    param->setScriptName(name);
    param->setHint(hint);
    param->setDefault(defaultValue);
    param->setRange(min, max);
    param->setIncrement(0.001);
    param->setDisplayRange(min, max);
    param->setDoubleType(OFX::eDoubleTypeScale);
    if (group)
        param->setParent(*group);
    return param;
}

// Every boolean starts false, so each "Bypass" toggle starts with its stage active and each
// "Enable" toggle starts off.
BooleanParamDescriptor *defineBoolParam(ImageEffectDescriptor &desc, const std::string &name, const std::string &label,
                                        const std::string &hint, const GroupParamDescriptor *group)
{
    BooleanParamDescriptor *param = desc.defineBooleanParam(name);
    param->setLabels(label, label, label);
    param->setScriptName(name);
    param->setHint(hint);
    param->setDefault(false);
    if (group)
        param->setParent(*group);
    return param;
}

// A scale double or a boolean whose hint is its label.
DoubleParamDescriptor *defineScale(ImageEffectDescriptor &desc, const std::string &name, const std::string &label,
                                   const GroupParamDescriptor *group, double min, double max, double defaultValue)
{
    return defineScaleParam(desc, name, label, label, group, min, max, defaultValue);
}

BooleanParamDescriptor *defineBool(ImageEffectDescriptor &desc, const std::string &name, const std::string &label,
                                   const GroupParamDescriptor *group)
{
    return defineBoolParam(desc, name, label, label, group);
}

// Groups left without an open flag keep the host's default, open.
GroupParamDescriptor *defineGroup(ImageEffectDescriptor &desc, const std::string &name, const std::string &label,
                                  std::optional<bool> open)
{
    GroupParamDescriptor *group = desc.defineGroupParam(name);
    group->setLabel(label);
    group->setHint(label);
    if (open)
        group->setOpen(*open);
    return group;
}

// A choice with its placeholder row, when it has one, and the keys of a
// catalogue table after it.
ChoiceParamDescriptor *defineChoice(ImageEffectDescriptor &desc, const std::string &name, const std::string &label,
                                    std::optional<std::string> placeholder, const std::string &table)
{
    // The placeholder is appended first and takes index 0, so a catalogue key at table position i
    // becomes option i + 1. Without a placeholder, the keys start at 0.
    ChoiceParamDescriptor *choice = desc.defineChoiceParam(name);
    choice->setLabel(label);
    choice->setHint(label);
    if (placeholder)
        choice->appendOption(*placeholder);
    // Only the keys become options, in the table's iteration order; the rows themselves are not
    // read here.
    for (const auto &[key, row] : g_lutCategories[table])
        choice->appendOption(key);
    return choice;
}

// If both predicates hold, both rows are appended. Callers that pick "the last option" then get
// the row appended last.
void appendAcesRows(ChoiceParamDescriptor &choice)
{
    if (isNukeHost())
        choice.appendOption(kNukeAcesRow);
    if (isBaselightHost())
        choice.appendOption(kBaselightAcesRow);
}

// No parent is set, so every button sits at the top level, outside the groups.
void definePushButton(ImageEffectDescriptor &desc, const std::string &name, const std::string &label)
{
    OFX::PushButtonParamDescriptor *button = desc.definePushButtonParam(name);
    button->setLabel(label);
    button->setHint(label);
    // The export and import dialogs need the host's main thread.
    button->getPropertySet().propSetInt(kFilmLightParamPropMainThreadAction, 1, 0, false);
}

void defineClips(ImageEffectDescriptor &desc)
{
    // The source takes RGBA only, with no access to other frames and no tiles. Refusing tiles
    // makes each render see the whole frame.
    OFX::ClipDescriptor *source = desc.defineClip(kOfxImageEffectSimpleSourceClipName);
    source->addSupportedComponent(OFX::ePixelComponentRGBA);
    source->setTemporalClipAccess(false);
    source->setSupportsTiles(false);
    source->setIsMask(false);
    source->getPropertySet().propSetString(kFilmLightImageEffectPropSupportedColourSpaces, kColourSpace, 0, false);

    // Unlike the source, the output clip also accepts alpha-only images.
    OFX::ClipDescriptor *output = desc.defineClip(kOfxImageEffectOutputClipName);
    output->addSupportedComponent(OFX::ePixelComponentRGBA);
    output->addSupportedComponent(OFX::ePixelComponentAlpha);
    output->setSupportsTiles(false);
    output->getPropertySet().propSetString(kFilmLightImageEffectPropSupportedColourSpaces, kColourSpace, 0, false);
}

// A red, green and blue control after the one for all three.
void defineChannelScales(ImageEffectDescriptor &desc, const std::string &name, const std::string &label,
                         const std::string &allHint, const GroupParamDescriptor *group, double min, double max,
                         double defaultValue)
{
    // The all-channel control keeps the hint passed in. The per-channel controls take their label
    // as their hint.
    defineScaleParam(desc, name, label, allHint, group, min, max, defaultValue);
    for (const char *channel : {"Red", "Green", "Blue"}) {
        // Takes the channel's first letter, so "lift" gives "liftR", "liftG" and "liftB", labelled
        // "Lift Red" and so on.
        const std::string suffix(1, channel[0]);
        defineScale(desc, name + suffix, label + " " + channel, group, min, max, defaultValue);
    }
}

void defineGrading(ImageEffectDescriptor &desc)
{
    // Every grading group starts closed except Saturation.
    GroupParamDescriptor *gamut = defineGroup(desc, "gamutGroup", "Gamut Limit", false);
    const struct {
        const char *toggle;
        const char *value;
        const char *label;
        double defaultValue;
    } gamutLimits[] = {
        {"gamutRAdjust", "gamutRAdjustValue", "Gamut Limit Red", g_gamutRDef},
        {"gamutGAdjust", "gamutGAdjustValue", "Gamut Limit Green", g_gamutGDef},
        {"gamutBAdjust", "gamutBAdjustValue", "Gamut Limit Blue", g_gamutBDef},
    };
    // Each channel's toggle is defined before its 0..100 value, and both share the same label.
    for (const auto &limit : gamutLimits) {
        defineBool(desc, limit.toggle, limit.label, gamut);
        defineScale(desc, limit.value, limit.label, gamut, 0, 100, limit.defaultValue);
    }

    GroupParamDescriptor *printerLights = defineGroup(desc, "PrinterLightGroup", "Printer Lights", false);
    defineScale(desc, "PrinterLight", "Printer Lights All", printerLights, -1, 1, 0);
    // Written out by hand because the all control is labelled "Printer Lights All", while
    // defineChannelScales would give it the bare label.
    for (const char *channel : {"Red", "Green", "Blue"})
        defineScale(desc, std::string("PrinterLight") + channel[0], std::string("Printer Lights ") + channel,
                    printerLights, -1, 1, 0);
    defineBool(desc, "PrinterLightToggle", "Bypass Printer Lights", printerLights);

    GroupParamDescriptor *lift = defineGroup(desc, "liftGroup", "Lift", false);
    defineChannelScales(desc, "lift", "Lift", "Lift All", lift, -1, 1, g_liftDef);
    defineBool(desc, "liftToggle", "Bypass Lift", lift);

    GroupParamDescriptor *gamma = defineGroup(desc, "gammaGroup", "Gamma", false);
    defineChannelScales(desc, "gamma", "Gamma", "Gamma All", gamma, 0.1, 2, g_gammaDef);
    defineBool(desc, "gammaToggle", "Bypass Gamma", gamma);

    GroupParamDescriptor *gain = defineGroup(desc, "gainGroup", "Gain", false);
    defineChannelScales(desc, "gain", "Gain", "Gain All", gain, 0, 2, g_gainDef);
    defineBool(desc, "gainToggle", "Bypass Gain", gain);

    GroupParamDescriptor *cmy = defineGroup(desc, "CMYGroup", "Subtractive Color", false);
    defineScale(desc, "CMYAmount", "CMY", cmy, 0, 1.5, g_cmyDef);
    // The ink controls use the single letters "C", "M" and "Y" as both script name and label.
    for (const char *ink : {"C", "M", "Y"})
        defineScale(desc, ink, ink, cmy, 0, 1.5, g_gainDef);
    defineBool(desc, "CMYToggle", "Bypass CMY", cmy);

    GroupParamDescriptor *pushPull = defineGroup(desc, "PushPullLightGroup", "Push/Pull", false);
    defineScale(desc, "PushPullLight", "Push/Pull All", pushPull, 0, 2, g_gainDef);
    defineBool(desc, "PushPullLightToggle", "Bypass Push/Pull", pushPull);

    GroupParamDescriptor *temperature = defineGroup(desc, "temperatureGroup", "Temperature", false);
    // Calls defineScaleParam directly because its hint, "temperature", differs from its label.
    defineScaleParam(desc, "temperature", "Temperature", "temperature", temperature, -1500, 1500, g_tempDef);
    defineBool(desc, "temperatureToggle", "Bypass Temperature", temperature);

    GroupParamDescriptor *saturation = defineGroup(desc, "saturationGroup", "Saturation", true);
    defineScale(desc, "saturation", "Saturation", saturation, -1, 1, g_satDef);
    defineBool(desc, "saturationToggle", "Bypass Saturation", saturation);
}

// "Select" plus the label, with " Stock" added only when the label lacks it. For example, "Colour"
// gives "Select Colour Stock", but "Print Stock" stays "Select Print Stock".
std::string stockPlaceholder(std::string_view label)
{
    std::string placeholder = "Select " + std::string(label);
    if (placeholder.find("Stock") == std::string::npos)
        placeholder += " Stock";
    return placeholder;
}

void defineNegative(ImageEffectDescriptor &desc)
{
    // With no open flag, the group keeps the host's default.
    GroupParamDescriptor *negative = defineGroup(desc, "negativeGroup", "Negative Options", std::nullopt);
    ChoiceParamDescriptor *palette =
        defineChoice(desc, "colorPaletteAOptions", "Negative", "None Selected", "g_negativeOptions");
    palette->setDefault(0);
    palette->setParent(*negative);
    // Defines one stock choice per g_negativeParams entry. Its options come from the table that
    // g_paletteAOptionsArray names for the entry's label. All of them start disabled, with the
    // placeholder selected.
    for (const NegativeParam &category : g_negativeParams) {
        const std::string label(category.label);
        const std::string &table = g_paletteAOptionsArray[label].tableName;
        ChoiceParamDescriptor *stock =
            defineChoice(desc, std::string(category.scriptName), label, stockPlaceholder(label), table);
        stock->setDefault(0);
        stock->setEnabled(false);
        stock->setParent(*negative);
    }
    defineScale(desc, "colorPaletteAIntensity", "Negative Intensity", negative, 0, 1, 0.5);
    defineBool(desc, "negativeToggle", "Bypass Negative Options", negative);
}

// Sets the default to index 0, which is the placeholder when the choice has one, and enables the
// choice.
void enableWithDefault(ChoiceParamDescriptor &choice)
{
    choice.setDefault(0);
    choice.setEnabled(true);
    choice.setDefault(0);
}

void definePrint(ImageEffectDescriptor &desc)
{
    GroupParamDescriptor *print = defineGroup(desc, "printGroup", "Print Options", std::nullopt);
    ChoiceParamDescriptor *contrast =
        defineChoice(desc, "contrastOptions", "Contrast Option", "Select Contrast", "g_contrastLUTs");
    contrast->setDefault(0);
    contrast->setParent(*print);
    defineScale(desc, "contrastIntensity", "Contrast Intensity", print, 0, 1, 0.5);
    defineBool(desc, "printContrastToggle", "Bypass Contrast Options", print);
    // Crunch has a bypass toggle of its own inside the print group and starts at 0.
    defineScale(desc, "crunchAmount", "Crunch", print, 0, 1, 0);
    defineBool(desc, "crunchBypass", "Bypass Crunch", print);
    ChoiceParamDescriptor *stock =
        defineChoice(desc, "colorPaletteBOptions", "Print Stock", "Select Print Stock", "g_printLutNames");
    enableWithDefault(*stock);
    stock->setParent(*print);
    defineScale(desc, "colorPaletteBIntensity", "Print Intensity", print, 0, 1, 0.5);
    defineBool(desc, "printToggle", "Bypass Print Options", print);
}

void definePostProcessAndTests(ImageEffectDescriptor &desc)
{
    GroupParamDescriptor *postProcess = defineGroup(desc, "postProcessGroup", "Post Processing", false);
    // Post-processing is opt-in: the toggle starts false.
    defineBool(desc, "postProcessAdjust", "Enable Post Processing", postProcess);
    ChoiceParamDescriptor *options =
        defineChoice(desc, "postProcessOptions", "PP Options", std::nullopt, "g_postProcessLUT");
    // Hosts reject a choice without options. The stand-in takes index 0, where
    // the first post-process look would be, and resolves to no LUT.
    if (options->getNOptions() == 0)
        options->appendOption(kNoPostProcessLook);
    enableWithDefault(*options);
    options->setParent(*postProcess);
    defineScale(desc, "postProcessValue", "PP Intensity", postProcess, 0, 1, g_postProcessDef);

    GroupParamDescriptor *tests = defineGroup(desc, "testGroup", "Test Images", std::nullopt);
    // Every test image starts off, since defineBool defaults to false.
    defineBool(desc, "testSatToggle", "Saturation Ramp", tests);
    defineBool(desc, "testRampToggle", "Lightness Ramp", tests);
    defineBool(desc, "testToneToggle", "Tonemap", tests);
    defineBool(desc, "testVDLUTToggle", "Varden Zones", tests);
    defineBool(desc, "testVDOverlayToggle", "Varden Zones Guide", tests);
}

void defineOutputProfile(ImageEffectDescriptor &desc, const GroupParamDescriptor &profiles)
{
    ChoiceParamDescriptor *output =
        defineChoice(desc, "outputProfileOptions", "Output Profile", "Select Output", "g_outProfileLUTs");
    appendAcesRows(*output);
    // Without a row of that uid the placeholder is the default.
    output->setDefault(1 + getLUTIndexByUID("g_outProfileLUTs", kDefaultOutputUID));
    // Hides the choice and selects the last option, which is the AP0 row unless isNukeHost also
    // appended after it.
    if (isBaselightHost()) {
        output->setDefault(output->getNOptions() - 1);
        output->setIsSecret(true);
    }
    // The last catalogue row, not the ACEScg row after it.
    if (isNukeHost())
        output->setDefault(output->getNOptions() - 2);
    output->setParent(profiles);
}

} // namespace

// The context is ignored, so every context gets the same clips and parameters.
void TintoraFactory_MX::describeInContext(OFX::ImageEffectDescriptor &desc, OFX::ContextEnum)
{
    defineClips(desc);

    GroupParamDescriptor *profiles = defineGroup(desc, "profileGroup", "Profiles", true);
    ChoiceParamDescriptor *input =
        defineChoice(desc, "idtProfile", "Input Profile", "Select Camera", "g_idtProfileLUTs");
    appendAcesRows(*input);
    // Normally the placeholder. On the hosts recognised below, the appended ACES row becomes the
    // default instead.
    input->setDefault(0);
    if (isBaselightHost()) {
        input->setDefault(input->getNOptions() - 1);
        input->setIsSecret(true);
        // The whole Profiles group is hidden as well, so the output profile added to it later is
        // hidden too.
        profiles->setIsSecret(true);
    }
    if (isNukeHost())
        input->setDefault(input->getNOptions() - 1);
    input->setParent(*profiles);

    // A hidden string that starts empty and is parented to Profiles.
    OFX::StringParamDescriptor *state = desc.defineStringParam("choiceMatchParam");
    state->setDefault("");
    state->setIsSecret(true);
    state->setParent(*profiles);

    defineGrading(desc);
    defineNegative(desc);
    definePrint(desc);
    definePostProcessAndTests(desc);
    // Passed the Profiles group from the start, so the output profile joins the input profile even
    // though it is defined last.
    defineOutputProfile(desc, *profiles);

    // Top-level controls: the blend is off by default, and its amount starts at 1.
    defineBool(desc, "globalBlendEnabled", "Enable Global Blend", nullptr);
    defineScale(desc, "globalBlend", "Global Blend", nullptr, 0, 1, 1);

    definePushButton(desc, "export33LUTButton", "Export LUT 33");
    definePushButton(desc, "export65LUTButton", "Export LUT 65");
    definePushButton(desc, "exportX01", "Export X01");
    definePushButton(desc, "importX01", "Import X01");
    definePushButton(desc, "helpButton", "Get Help");
    // The button's label carries kPluginVersionText.
    const std::string version = std::string("Version ") + kPluginVersionText;
    definePushButton(desc, "versionButton", version);
}

} // namespace TintoraBeta2
