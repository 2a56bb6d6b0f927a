/*
 * Tests conversions between CDLValue and SOPValue. fromCDLValue folds wheels, printer lights,
 * contrast, pivot and temperature into slope, offset, power and saturation, and fromLegacyCDLValue
 * uses a different order. The three CDL methods on SOPValue build a grade back from a SOPValue.
 * expectSop compares each part within a tolerance, so rounding from pow and tan does not fail a
 * row.
 */
#include "Shared/CDLValue.h"
#include "Shared/SOPValue.h"

#include "GradingExpectations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using vexa::CDLValue;
using vexa::ColorWheelValue;
using vexa::SOPValue;
using Mode = ColorWheelValue::ControlMode;

// One tolerance covers all four parts; a tolerance of 0 demands exact values.
void expectSop(const SOPValue &actual, const SOPValue &expected, float tolerance)
{
    expectVec3Near(actual.slope, expected.slope, tolerance);
    expectVec3Near(actual.offset, expected.offset, tolerance);
    expectVec3Near(actual.power, expected.power, tolerance);
    EXPECT_NEAR(actual.saturation, expected.saturation, tolerance);
}

// Printer lights after a lift of (0.1, 0.2, 0.3) and a gain of 2.
CDLValue sampleGrade()
{
    CDLValue value;
    value.plValue = {0.05, {0.01f, 0.02f, 0.03f}, {0.1f, 0.2f, 0.3f}};
    value.liftValue = ColorWheelValue({0.1f, 0.2f, 0.3f}, Mode::Lift);
    value.gammaValue = ColorWheelValue({0.5f, 1.0f, 2.0f}, Mode::Gamma);
    value.gainValue = ColorWheelValue(glm::vec3(2.0f), Mode::Gain);
    value.saturation = 0.7;
    return value;
}

TEST(SOPValue, FromCDLValue)
{
    // Contrasts 2 and 1.999995 map to the same slope, so the slope is capped near 2. The offset is
    // (1 - slope) * 0.4 with the pivot at 0.4, which gives -127322.953125 * 0.4.
    const float contrastTwoOffset = -127322.953125f * 0.4f;
    // For contrast 0.5 the slope is the tangent of a quarter of a right angle. Contrast -0.5 gives
    // slope 0, leaving the offset equal to the pivot.
    const float quarterTurn = static_cast<float>(std::tan(0.5 * 3.141592653589793 * 0.25));
    // In the sample grade, slope is gain times (1 - lift), e.g. 2 * 0.9 = 1.8, and power is the
    // reciprocal of gamma, so gamma 0.5 gives power 2.
    const struct {
        const char *what;
        CDLValue cdl;
        SOPValue sop;
        float tolerance;
    } rows[] = {
        {"identity", CDLValue::identity(), {glm::vec3(1.0f), glm::vec3(0.0f), glm::vec3(1.0f), 1.0f}, 0.0f},
        {"lift, gain and printer lights",
         sampleGrade(),
         {{1.8f, 1.6f, 1.4f}, {0.76f, 0.87f, 0.98f}, {2.0f, 1.0f, 0.5f}, 0.7f},
         1e-6f},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        expectSop(SOPValue::fromCDLValue(row.cdl), row.sop, row.tolerance);
        expectSop(row.cdl.sopValue(), row.sop, row.tolerance);
    }

    const struct {
        double contrast;
        float slope;
        float offset;
    } contrasts[] = {
        {2.0, 127323.953125f, contrastTwoOffset},
        {1.999995, 127323.953125f, contrastTwoOffset},
        {-0.5, 0.0f, 0.4f},
        {0.5, quarterTurn, (1.0f - quarterTurn) * 0.4f},
    };
    for (const auto &row : contrasts) {
        SCOPED_TRACE(row.contrast);
        CDLValue cdl;
        cdl.contrast = row.contrast;
        const SOPValue sop = SOPValue::fromCDLValue(cdl);
        // These compare exactly, not within a tolerance, so the cap and the tangent must come out
        // bit for bit.
        EXPECT_EQ(sop.slope, glm::vec3(row.slope));
        EXPECT_EQ(sop.offset, glm::vec3(row.offset));
    }
}

TEST(SOPValue, TemperatureScalesTheSlopes)
{
    CDLValue warm;
    warm.temperature = 1500;
    // The cold slopes are 2 minus the warm ones per channel, e.g. 1.07 against 0.93.
    expectVec3Near(SOPValue::fromCDLValue(warm).slope, {1.07f, 0.99f, 0.86f}, 1e-6f);
    CDLValue cold;
    cold.temperature = -1500;
    expectVec3Near(SOPValue::fromCDLValue(cold).slope, {0.93f, 1.01f, 1.14f}, 1e-6f);
    // The factor is raised to the gamma: 1.07^2 for a gamma of 2 (power 0.5).
    warm.gammaValue.set(glm::vec3(2.0f));
    EXPECT_NEAR(SOPValue::fromCDLValue(warm).slope.r, 1.07f * 1.07f, 1e-6);
}

TEST(SOPValue, LegacyReadingPutsPrinterLightsBeforeTheGain)
{
    CDLValue cdl = sampleGrade();
    cdl.temperature = 1500;
    // With printer lights ahead of the gain, the same grade gives quite different slopes and
    // offsets than fromCDLValue does.
    expectSop(SOPValue::fromLegacyCDLValue(cdl),
              {{0.68f, 0.66f, 0.64f}, {1.32f, 1.34f, 1.36f}, {2.0f, 1.0f, 0.5f}, 0.7f}, 1e-6f);
    cdl.contrast = 2.0;
    // Contrast 2 multiplies the red slope by the capped value, and a slope that large leaves float
    // rounding near 0.01, hence the 0.02 tolerance.
    EXPECT_NEAR(SOPValue::fromLegacyCDLValue(cdl).slope.r, 0.68f * 127323.953125f, 0.02);
}

TEST(SOPValue, LggOnlyCDLGivesBackTheGrade)
{
    const SOPValue sop{glm::vec3(2.0f), glm::vec3(0.5f), {2.0f, 1.0f, 0.5f}, 0.8f};
    // With slope 2 and offset 0.5, the gain is slope + offset = 2.5 and the lift is offset / gain
    // = 0.2, while gamma is 1 / power. Converting the result back must return the original sop.
    const CDLValue cdl = sop.lggOnlyCDL();
    EXPECT_EQ(cdl.liftValue, ColorWheelValue(glm::vec3(0.2f), Mode::Lift));
    EXPECT_EQ(cdl.gammaValue, ColorWheelValue({0.5f, 1.0f, 2.0f}, Mode::Gamma));
    EXPECT_EQ(cdl.gainValue, ColorWheelValue(glm::vec3(2.5f), Mode::Gain));
    EXPECT_TRUE(cdl.isIdentityPL());
    EXPECT_FLOAT_EQ(static_cast<float>(cdl.saturation), 0.8f);
    EXPECT_EQ(cdl.contrast, 1.0);
    EXPECT_EQ(cdl.pivot, 0.4);
    EXPECT_EQ(cdl.temperature, 0.0);
    expectSop(SOPValue::fromCDLValue(cdl), sop, 1e-6f);
}

TEST(SOPValue, PrinterLightsOnlyCDLKeepsTheOffset)
{
    const SOPValue sop{glm::vec3(2.0f), {0.1f, 0.2f, 0.3f}, glm::vec3(3.0f), 0.5f};
    // The whole offset goes to printer-lights rgb, with cmy and luma at 0. Slope and power never
    // reach the wheels, so all three wheels stay identities.
    const CDLValue cdl = sop.printerLightsOnlyCDL();
    EXPECT_EQ(cdl.plValue.rgb, sop.offset);
    EXPECT_EQ(cdl.plValue.cmy, glm::vec3(0.0f));
    EXPECT_EQ(cdl.plValue.luma, 0.0);
    EXPECT_EQ(cdl.liftValue, ColorWheelValue::identity(Mode::Lift));
    EXPECT_EQ(cdl.gammaValue, ColorWheelValue::identity(Mode::Gamma));
    EXPECT_EQ(cdl.gainValue, ColorWheelValue::identity(Mode::Gain));
    EXPECT_EQ(cdl.saturation, 0.5);
}

TEST(SOPValue, PrinterLightsPreferredCDLUsesPrinterLightsOnlyForAUnitSlope)
{
    const SOPValue unitSlope{glm::vec3(1.0f), {0.1f, 0.2f, 0.3f}, glm::vec3(2.0f), 1.0f};
    // A slope of 1 on every channel takes the printer-lights path, and the power still becomes a
    // gamma, so power 2 gives gamma 0.5.
    const CDLValue printerLights = unitSlope.printerLightsPreferredCDL();
    EXPECT_EQ(printerLights.plValue.rgb, unitSlope.offset);
    EXPECT_EQ(printerLights.liftValue, ColorWheelValue::identity(Mode::Lift));
    EXPECT_EQ(printerLights.gainValue, ColorWheelValue::identity(Mode::Gain));
    EXPECT_EQ(printerLights.gammaValue, ColorWheelValue(glm::vec3(0.5f), Mode::Gamma));

    const SOPValue steeper{{2.0f, 1.0f, 1.0f}, glm::vec3(0.5f), glm::vec3(1.0f), 1.0f};
    // A slope of 2 on red alone forces the wheels. Gain is slope + offset per channel, and lift is
    // offset / gain, e.g. 0.5 / 1.5 = 1/3 on green. Power 1 leaves gamma an identity.
    const CDLValue wheels = steeper.printerLightsPreferredCDL();
    EXPECT_TRUE(wheels.isIdentityPL());
    EXPECT_EQ(wheels.liftValue, ColorWheelValue({0.2f, 1.0f / 3.0f, 1.0f / 3.0f}, Mode::Lift));
    EXPECT_EQ(wheels.gainValue, ColorWheelValue({2.5f, 1.5f, 1.5f}, Mode::Gain));
    EXPECT_EQ(wheels.gammaValue, ColorWheelValue::identity(Mode::Gamma));
}

TEST(SOPValue, StructCarriesTheFloatsInOrder)
{
    const SOPValue sop{{1.0f, 2.0f, 3.0f}, {4.0f, 5.0f, 6.0f}, {7.0f, 8.0f, 9.0f}, 10.0f};
    // The flat record keeps the order slope, offset, power, saturation, with each vector as three
    // floats.
    const vexa::SOPValueStruct flat = sop.toSOPValueStruct();
    EXPECT_EQ(flat.slope, (std::array<float, 3>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(flat.offset, (std::array<float, 3>{4.0f, 5.0f, 6.0f}));
    EXPECT_EQ(flat.power, (std::array<float, 3>{7.0f, 8.0f, 9.0f}));
    EXPECT_EQ(flat.saturation, 10.0f);
}

} // namespace
