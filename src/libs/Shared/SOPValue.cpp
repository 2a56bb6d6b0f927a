/*
 * Converts between CDL grades and slope-offset-power form. fromCDLValue builds the slope from lift
 * and gain, adds the printer lights to the offset after the gain, and takes power from the
 * inverted gamma wheel. It then applies temperature and contrast, in that order.
 * fromLegacyCDLValue folds the printer lights into the lift instead and skips temperature. The
 * reverse methods start from a default CDL and carry over only the saturation.
 */
#include "Shared/SOPValue.h"

#include "Shared/CDLValue.h"

#include <cmath>

namespace vexa {

namespace {

using ControlMode = ColorWheelValue::ControlMode;

// The CMY offsets that reach each channel: cyan lifts green and blue, magenta
// red and blue, yellow red and green.
glm::vec3 cmyPairs(const PrinterLightsValue &pl)
{
    // Red gets m + y, green y + c, and blue m + c.
    return {pl.cmy.y + pl.cmy.z, pl.cmy.z + pl.cmy.x, pl.cmy.y + pl.cmy.x};
}

SOPValue withPowerAndSaturation(const CDLValue &cdl, glm::vec3 slope, glm::vec3 offset)
{
    // Power is the reciprocal of the gamma wheel, so a gamma of 2 gives power 0.5.
    return {slope, offset, 1.0f / cdl.gammaValue.displayRGB(), static_cast<float>(cdl.saturation)};
}

// Warmer temperatures raise red and lower blue; every factor is 1 at 0.
void applyTemperature(SOPValue &sop, double temperature)
{
    if (temperature == 0)
        return;
    // Maps -1500 .. 1500 onto t in 0 .. 1. At t 0.5 the base is exactly (1, 1, 1), and at t 1 it
    // is (1.07, 0.99, 0.86).
    const double t = (temperature + 1500) / 3000;
    const glm::dvec3 base(0.14 * t + 0.93, -0.020000000000000018 * t + 1.01, -0.2799999999999999 * t + 1.14);
    for (int c = 0; c < 3; ++c)
        sop.slope[c] = static_cast<float>(sop.slope[c] * std::pow(base[c], 1.0 / sop.power[c]));
}

// Turns the grade about the pivot.
void applyContrast(SOPValue &sop, double contrast, double pivot)
{
    if (contrast == 1)
        return;
    float k;
    float j;
    // tan(contrast · π/4) grows without bound as contrast nears 2, so a fixed steep pair is used
    // there.
    if (contrast > 1.99999) {
        k = 127323.953125f;
        j = -127322.953125f;
    } else if (contrast < 0) {
        k = 0.0f;
        j = 1.0f;
    } else {
        // Contrast 0.5 gives k = tan(π/8) ≈ 0.414 and j ≈ 0.586. In every branch k + j is 1, so an
        // output equal to the pivot stays at the pivot.
        k = static_cast<float>(std::tan(contrast * 3.141592653589793 * 0.25));
        j = 1.0f - k;
    }
    sop.slope *= k;
    sop.offset = sop.offset * k + j * static_cast<float>(pivot);
}

CDLValue cdlWithSaturation(float saturation)
{
    CDLValue cdl;
    cdl.saturation = saturation;
    return cdl;
}

} // namespace

// The precision of each step (slopes in double, offsets in float) is kept as
// it has always been, so existing grades give bit-identical results.
SOPValue SOPValue::fromCDLValue(const CDLValue &cdl)
{
    const glm::dvec3 lift = cdl.liftValue.displayRGB();
    const glm::dvec3 gain = cdl.gainValue.displayRGB();
    // Lift 0.1 with gain 1 gives slope 0.9.
    const glm::vec3 slope((1.0 - lift) * gain);
    // With lift 0.1, gain 1 and luma 0.05 (no other lights), the offset is 0.1 + 0.05 = 0.15.
    const glm::vec3 offset = ((cdl.liftValue.displayRGB() * cdl.gainValue.displayRGB() +
                               static_cast<float>(cdl.plValue.luma)) +
                              cdl.plValue.rgb) +
                             cmyPairs(cdl.plValue);
    SOPValue sop = withPowerAndSaturation(cdl, slope, offset);
    applyTemperature(sop, cdl.temperature);
    applyContrast(sop, cdl.contrast, cdl.pivot);
    return sop;
}

SOPValue SOPValue::fromLegacyCDLValue(const CDLValue &cdl)
{
    // The printer lights join the lift here, so gain scales them too, unlike in fromCDLValue.
    const glm::dvec3 lifted = (glm::dvec3(cdl.liftValue.displayRGB()) + cdl.plValue.luma) +
                              glm::dvec3(cdl.plValue.rgb) + glm::dvec3(cmyPairs(cdl.plValue));
    const glm::dvec3 gain = cdl.gainValue.displayRGB();
    SOPValue sop = withPowerAndSaturation(cdl, glm::vec3((1.0 - lifted) * gain), glm::vec3(lifted * gain));
    applyContrast(sop, cdl.contrast, cdl.pivot);
    return sop;
}

CDLValue SOPValue::lggOnlyCDL() const
{
    CDLValue cdl = cdlWithSaturation(saturation);
    // Inverts the wheel part of fromCDLValue. Slope 0.9 with offset 0.1 gives lift 0.1 / 1 = 0.1
    // and gain 1.
    cdl.liftValue = ColorWheelValue::fromRgb(offset / (slope + offset), ControlMode::Lift);
    cdl.gammaValue = ColorWheelValue::fromRgb(1.0f / power, ControlMode::Gamma);
    cdl.gainValue = ColorWheelValue::fromRgb(slope + offset, ControlMode::Gain);
    return cdl;
}

CDLValue SOPValue::printerLightsOnlyCDL() const
{
    CDLValue cdl = cdlWithSaturation(saturation);
    cdl.plValue.rgb = offset;
    return cdl;
}

CDLValue SOPValue::printerLightsPreferredCDL() const
{
    CDLValue cdl = cdlWithSaturation(saturation);
    // The test is exact float equality on all three channels.
    if (slope == glm::vec3(1.0f)) {
        cdl.plValue.rgb = offset;
        cdl.gainValue.set(glm::vec3(1.0f));
        cdl.liftValue.set(glm::vec3(0.0f));
    } else {
        cdl.liftValue.set(offset / (slope + offset));
        cdl.gainValue.set(slope + offset);
    }
    cdl.gammaValue.set(1.0f / power);
    return cdl;
}

SOPValueStruct SOPValue::toSOPValueStruct() const
{
    return {{slope.r, slope.g, slope.b}, {offset.r, offset.g, offset.b}, {power.r, power.g, power.b}, saturation};
}

} // namespace vexa
