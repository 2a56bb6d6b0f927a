/*
 * Tests CDLValue, a grade made of printer lights, lift, gamma and gain wheels, and temperature,
 * saturation, contrast and pivot scalars. The tests cover which identity predicates hold, what
 * equality and the hash leave out, how clampToRange limits each part, and how the lgg-only and
 * printer-lights-only forms convert a grade. They also check that the dictionary form round-trips
 * and rejects damaged input. sampleGrade supplies one grade with every part away from identity,
 * shared by the round-trip and hash tests.
 */
#include "Shared/CDLValue.h"
#include "Shared/HashCombine.h"

#include "CapturedLog.h"
#include "DocumentedHashRule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using vexa::CDLValue;
using vexa::ColorWheelValue;
using Mode = ColorWheelValue::ControlMode;

TEST(CDLValue, IdentityPredicates)
{
    const CDLValue identity = CDLValue::identity();
    EXPECT_EQ(identity, identity);
    EXPECT_TRUE(identity.isIdentityCDL());
    EXPECT_TRUE(identity.isIdentityLGG());
    EXPECT_TRUE(identity.isIdentityPL());
    // The identity grade is not printer-lights-only. A single printer-light offset below is what
    // makes isPLOnly true.
    EXPECT_FALSE(identity.isPLOnly());

    CDLValue printerLights = identity;
    printerLights.plValue.cmy.y = 0.1f;
    EXPECT_FALSE(printerLights.isIdentityCDL());
    EXPECT_FALSE(printerLights.isIdentityPL());
    EXPECT_TRUE(printerLights.isPLOnly());
    // A gain change alongside the printer lights makes the grade no longer printer-lights-only.
    printerLights.gainValue.setRed(1.5f);
    EXPECT_FALSE(printerLights.isIdentityLGG());
    EXPECT_FALSE(printerLights.isPLOnly());

    // Changing only the lift and gamma masters keeps both identity predicates true. The wheel
    // predicates therefore look at channels, not masters.
    CDLValue masters = identity;
    masters.liftValue.setMaster(0.5f);
    masters.gammaValue.setMaster(3.0f);
    EXPECT_TRUE(masters.isIdentityLGG());
    EXPECT_TRUE(masters.isIdentityCDL());

    // Each scalar, shifted by 0.25, breaks isIdentityCDL yet leaves isIdentityLGG true. The
    // scalars count only toward the full grade.
    for (double CDLValue::*member : {&CDLValue::temperature, &CDLValue::saturation, &CDLValue::contrast,
                                     &CDLValue::pivot}) {
        CDLValue changed = identity;
        changed.*member += 0.25;
        EXPECT_FALSE(changed.isIdentityCDL());
        EXPECT_TRUE(changed.isIdentityLGG());
    }
}

TEST(CDLValue, EqualityIgnoresTextAndReserved)
{
    CDLValue a = CDLValue::identity();
    CDLValue b = a;
    b.text = "note";
    b.reserved = 7.0;
    EXPECT_EQ(a, b);
    b.gammaValue.setMaster(1.5f);
    EXPECT_NE(a, b);
    b = a;
    // This lift has zero channels and master but mode Unset, and it must still compare unequal to
    // the identity lift.
    b.liftValue = ColorWheelValue(glm::vec3(0.0f), 0.0f, Mode::Unset);
    EXPECT_NE(a, b);
    b = a;
    b.pivot = 0.41;
    EXPECT_NE(a, b);
    b = a;
    b.plValue.luma = 0.01;
    EXPECT_NE(a, b);
}

// Each part is pushed past its limit: temperature 2000 becomes 1500, saturation -1 becomes 0,
// contrast 3 becomes 2, pivot 1.5 and luma 2 become 1. The lift red of 2 becomes 1.5 and the gain
// red of 7 becomes 5. A gain master of 4 is already in range and stays.
TEST(CDLValue, ClampToRangeLimitsScalarsPrinterLightsAndWheels)
{
    CDLValue value;
    value.temperature = 2000;
    value.saturation = -1;
    value.contrast = 3;
    value.pivot = 1.5;
    value.plValue.luma = 2;
    value.liftValue = ColorWheelValue({2.0f, 0.0f, 0.0f}, 0.0f, Mode::Lift);
    value.gainValue = ColorWheelValue({7.0f, 1.0f, 1.0f}, 4.0f, Mode::Gain);
    value.clampToRange();
    EXPECT_EQ(value.temperature, 1500);
    EXPECT_EQ(value.saturation, 0);
    EXPECT_EQ(value.contrast, 2);
    EXPECT_EQ(value.pivot, 1);
    EXPECT_EQ(value.plValue.luma, 1);
    EXPECT_EQ(value.liftValue.red(), 1.5f);
    EXPECT_EQ(value.gainValue.red(), 5.0f);
    EXPECT_EQ(value.gainValue.master(), 4.0f);
}

// A grade already made only of wheels comes back as it is, text included. A luma of 0.1 is turned
// into wheels: a gain of 1.1 and a lift of 0.1 / 1.1, about 0.0909, in Lift mode.
TEST(CDLValue, LggOnlyKeepsAWheelOnlyGradeAndConvertsTheRest)
{
    CDLValue wheelsOnly;
    wheelsOnly.text = "kept";
    wheelsOnly.gainValue.set(glm::vec3(1.2f));
    EXPECT_EQ(wheelsOnly.lggOnlyCDL().text, "kept");

    CDLValue exposure;
    exposure.plValue.luma = 0.1;
    const CDLValue converted = exposure.lggOnlyCDL();
    EXPECT_TRUE(converted.isIdentityPL());
    EXPECT_NEAR(converted.liftValue.red(), 0.1f / 1.1f, 1e-6);
    EXPECT_NEAR(converted.gainValue.blue(), 1.1f, 1e-6);
    EXPECT_EQ(converted.liftValue.controlMode(), Mode::Lift);
}

// A printer-light grade is kept as it is. A lift of 0.1 on every channel moves into the
// printer-light rgb, here 0.1 on green, and leaves luma at 0.
TEST(CDLValue, PrinterLightsOnlyKeepsAPrinterLightGradeAndConvertsTheRest)
{
    CDLValue printerLights;
    printerLights.text = "kept";
    printerLights.plValue.rgb = {0.1f, 0.0f, 0.0f};
    EXPECT_EQ(printerLights.printerLightsOnlyCDL().text, "kept");

    CDLValue lift;
    lift.liftValue.set(glm::vec3(0.1f));
    const CDLValue converted = lift.printerLightsOnlyCDL();
    EXPECT_TRUE(converted.isIdentityLGG());
    EXPECT_NEAR(converted.plValue.rgb.g, 0.1f, 1e-7);
    EXPECT_EQ(converted.plValue.luma, 0.0);
}

// Every part differs from identity, so any part that a round trip or the hash dropped would show
// up.
CDLValue sampleGrade()
{
    CDLValue value;
    value.plValue = {0.05, {0.01f, 0.02f, 0.03f}, {0.1f, 0.2f, 0.3f}};
    value.liftValue = ColorWheelValue({0.1f, 0.2f, 0.3f}, 0.2f, Mode::Lift);
    value.gammaValue = ColorWheelValue({0.5f, 1.0f, 2.0f}, 1.0f, Mode::Gamma);
    value.gainValue = ColorWheelValue({2.0f, 2.0f, 2.0f}, 2.0f, Mode::Gain);
    value.temperature = 100;
    value.saturation = 0.7;
    value.contrast = 1.2;
    value.pivot = 0.3;
    return value;
}

// Exactly these eight keys appear, in this order, and the printer lights nest as a dictionary of
// their own.
TEST(CDLValue, DictionaryFormRoundTripsWithTheWheelModesRestored)
{
    const CDLValue value = sampleGrade();
    const vexa::Dictionary dictionary = vexa::ToDictionary(value);
    std::vector<std::string> keys;
    for (const auto &item : dictionary.items)
        keys.push_back(item.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"plo", "lift", "gamma", "gain", "temp", "sat", "con", "piv"}));
    EXPECT_NE(dictionary.findIf<vexa::Dictionary>("plo"), nullptr);

    const std::optional<CDLValue> read = vexa::FromDictionary<CDLValue>(dictionary);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, value);
    // A wheel's dictionary holds only r, g, b and m, so the reader must set each wheel's mode from
    // the key it sits under.
    EXPECT_EQ(read->gammaValue.controlMode(), Mode::Gamma);
    EXPECT_EQ(vexa::FromDValue<CDLValue>(vexa::ToDValue(value)), value);
}

TEST(CDLValue, DictionaryReaderRefusesAnyMissingOrMistypedKey)
{
    const CapturedLog log;
    // A fresh dictionary on each pass damages one key at a time, either by removing it or by
    // replacing it with a bool.
    for (const char *key : {"plo", "lift", "gamma", "gain", "temp", "sat", "con", "piv"}) {
        SCOPED_TRACE(key);
        vexa::Dictionary missing = vexa::ToDictionary(CDLValue::identity());
        missing.erase(key);
        EXPECT_FALSE(vexa::FromDictionary<CDLValue>(missing));
        vexa::Dictionary mistyped = vexa::ToDictionary(CDLValue::identity());
        mistyped.set(key, true);
        EXPECT_FALSE(vexa::FromDictionary<CDLValue>(mistyped));
    }
    // Only the readers of the nested values speak.
    EXPECT_EQ(log.text().find("CDLValue"), std::string::npos);
}

// Changing the text leaves the hash alone, while moving the pivot from 0.3 to 0.31 changes it.
TEST(CDLValue, HashIgnoresTextAndFollowsTheGrade)
{
    const CDLValue value = sampleGrade();
    CDLValue noted = value;
    noted.text = "note";
    EXPECT_EQ(vexa::hashOf(value), vexa::hashOf(noted));
    CDLValue moved = value;
    moved.pivot = 0.31;
    EXPECT_NE(vexa::hashOf(value), vexa::hashOf(moved));
}

TEST(CDLValue, HashChainsItsPartsInTheDocumentedOrder)
{
    const CDLValue value = sampleGrade();
    const std::hash<double> number;
    // The order is the printer-lights hash, the lift, gamma and gain hashes, then std::hash of
    // temperature, saturation, contrast and pivot.
    EXPECT_EQ(vexa::hashOf(value),
              hashrule::chain({vexa::hashOf(value.plValue), value.liftValue.hash(), value.gammaValue.hash(),
                               value.gainValue.hash(), number(value.temperature), number(value.saturation),
                               number(value.contrast), number(value.pivot)}));
    // A zero grade: every zero hashes to 0 and each wheel to its mode alone.
    const std::uint64_t zeroVector = hashrule::chain({0, 0, 0});
    // The printer lights chain their luma and then their two vectors.
    const std::uint64_t zeroLights = hashrule::chain({0, zeroVector, zeroVector});
    // Only the wheels and three scalars are set here. A default CDLValue must therefore already
    // have zero temperature and zero printer lights for the expected chain to hold.
    CDLValue zero;
    zero.liftValue = ColorWheelValue(glm::vec3(0.0f), 0.0f, Mode::Lift);
    zero.gammaValue = ColorWheelValue(glm::vec3(0.0f), 0.0f, Mode::Gamma);
    zero.gainValue = ColorWheelValue(glm::vec3(0.0f), 0.0f, Mode::Gain);
    zero.saturation = zero.contrast = zero.pivot = 0.0;
    // A wheel chains its three channels, its master and then its mode as an integer.
    const auto wheel = [](Mode mode) { return hashrule::chain({0, 0, 0, 0, std::uint64_t(mode)}); };
    EXPECT_EQ(vexa::hashOf(zero), hashrule::chain({zeroLights, wheel(Mode::Lift), wheel(Mode::Gamma),
                                                   wheel(Mode::Gain), 0, 0, 0, 0}));
    // hash_combine with a CDLValue folds hashOf of the value into the seed through
    // hashrule::combine.
    std::uint64_t seed = 1;
    vexa::hash_combine(seed, zero);
    EXPECT_EQ(seed, hashrule::combine(1, vexa::hashOf(zero)));
}

} // namespace
