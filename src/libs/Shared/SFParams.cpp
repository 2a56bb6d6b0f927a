/*
 * Keeps a look parameter set in range, tests it against the default identity set, hashes it, and
 * flattens it into SFParamsStruct for rendering. bakeCDL is the central step: the exposure,
 * modifiers, contrast and pivot flags mask parts of the stored CDL, and the three wheels are
 * rebuilt from the normalised offsets and masters. toSFParamsStruct converts that baked CDL to
 * slope-offset-power form and adds the remaining values as floats and 0/1 flags.
 */
#include "Shared/SFParams.h"

#include "Shared/HashCombine.h"

#include <algorithm>

namespace vexa {

namespace {

void limit(double &value, double min, double max)
{
    value = std::clamp(value, min, max);
}

// Every offset channel and the master are limited to -1 .. 1.
void limitOffsetsAndMaster(PrinterLightsValue &offsets, double &master)
{
    offsets.clampToRange();
    limit(master, -1.0, 1.0);
}

// The wheel at the normalised position given by the offsets and the master,
// both relative to the mode's identity.
ColorWheelValue bakedWheel(bool modifiersFlag, ColorWheelValue::ControlMode mode, const PrinterLightsValue &offsets,
                           double master)
{
    const ColorWheelValue identity = ColorWheelValue::identity(mode);
    // With modifiers off, the wheel is the mode's identity whatever the offsets and master hold.
    if (!modifiersFlag)
        return identity;
    const glm::vec3 color = offsets.valueAsColor();
    // The master adds to the identity's normalised master, and the colour offsets add to the
    // identity's normalised colour.
    const auto normalizedMaster = static_cast<float>(identity.normalizedMasterComponent() + master);
    return ColorWheelValue::fromNormalized(identity.normalizedColor() + color, normalizedMaster, mode);
}

std::int32_t flag(bool value)
{
    return value ? 1 : 0;
}

} // namespace

void SFParams::clampToRange()
{
    limit(preProcessMix, 0.0, 1.0);
    limit(crunchAmount, 0.0, 1.0);
    limitOffsetsAndMaster(liftOffsets, liftMaster);
    limitOffsetsAndMaster(gammaOffsets, gammaMaster);
    limitOffsetsAndMaster(gainOffsets, gainMaster);
    // ±1500 is the span that applyTemperature maps onto 0 .. 1.
    limit(temp, -1500.0, 1500.0);
    // The lower bound stays above zero.
    limit(pushPull, 0.01, 3.0);
    limit(subtractiveC, 0.5, 1.5);
    limit(subtractiveM, 0.5, 1.5);
    limit(subtractiveY, 0.5, 1.5);
    limit(sat, -1.0, 1.0);
    limit(negativeGamutMix, 0.0, 1.0);
    limit(printContrastMix, 0.0, 1.0);
    limit(printGamutMix, 0.0, 1.0);
    limit(postProcessMix, 0.0, 1.0);
    limit(global, 0.0, 1.0);
    cdl.clampToRange();
}

bool SFParams::isIdentity() const
{
    // Every member counts, including UIDs, the cdl and values whose flag is off, so any stored
    // difference makes the set non-identity.
    return *this == SFParams();
}

CDLValue bakeCDL(const SFParams &set)
{
    using ControlMode = ColorWheelValue::ControlMode;
    CDLValue cdl = set.cdl;
    // Exposure off clears only the luma, and modifiers off clears only RGB and CMY.
    if (!set.exposureFlag)
        cdl.plValue.luma = 0.0;
    if (!set.modifiersFlag) {
        cdl.plValue.rgb = glm::vec3(0.0f);
        cdl.plValue.cmy = glm::vec3(0.0f);
    }
    if (!set.contrastFlag)
        cdl.contrast = 1.0;
    if (!set.pivotFlag)
        cdl.pivot = 0.4;
    // All three wheels are always replaced, so the wheel values stored in cdl never reach the
    // result.
    cdl.liftValue = bakedWheel(set.modifiersFlag, ControlMode::Lift, set.liftOffsets, set.liftMaster);
    cdl.gammaValue = bakedWheel(set.modifiersFlag, ControlMode::Gamma, set.gammaOffsets, set.gammaMaster);
    cdl.gainValue = bakedWheel(set.modifiersFlag, ControlMode::Gain, set.gainOffsets, set.gainMaster);
    return cdl;
}

SFParamsStruct SFParams::toSFParamsStruct() const
{
    const auto f = [](double value) { return static_cast<float>(value); };
    return {
        SOPValue::fromCDLValue(bakeCDL(*this)).toSOPValueStruct(),
        {f(subtractiveC), f(subtractiveM), f(subtractiveY), 1.0f},
        flag(subtractiveFlag),
        flag(preProcessFlag),
        f(preProcessMix),
        flag(tempFlag),
        f(temp),
        flag(pushPullFlag),
        f(pushPull),
        flag(satFlag),
        satFlag ? f(sat) : 0.0f,
        flag(negativeFlag),
        f(negativeGamutMix),
        flag(crunchFlag),
        f(crunchAmount),
        flag(printContrastFlag),
        f(printContrastMix),
        flag(printGamutFlag),
        f(printGamutMix),
        flag(postProcessFlag),
        f(postProcessMix),
        flag(globalFlag),
        f(global),
    };
}

std::uint64_t SFParams::hash() const
{
    // Every data member is chained, in declaration order, so sets that compare equal hash alike. A
    // new member must be added here as well as to the JSON table.
    return hashChain(preProcessFlag, preProcessUID, preProcessMix, crunchFlag, crunchAmount, exposureFlag,
                     modifiersFlag, contrastFlag, pivotFlag, liftOffsets, liftMaster, gammaOffsets, gammaMaster,
                     gainOffsets, gainMaster, cdl, tempFlag, temp, pushPullFlag, pushPull, subtractiveFlag,
                     subtractiveC, subtractiveM, subtractiveY, satFlag, sat, negativeFlag, negativeGamutUID,
                     negativeGamutMix, printContrastFlag, printContrastUID, printContrastMix, printGamutFlag,
                     printGamutUID, printGamutMix, postProcessFlag, postProcessUID, postProcessMix, globalFlag,
                     global);
}

} // namespace vexa
