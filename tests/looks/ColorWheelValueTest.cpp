/*
 * Tests ColorWheelValue, three channels and a master under a control mode. The modes covered are
 * Lift, Gamma, Gain, Unset and one further mode value outside those four. The tests check identity
 * per mode, how the channel setters rederive the master, the clamps and master maps per mode, and
 * the normalized, polar and point forms with their inverses. They also cover hashing, the
 * dictionary form and averaging, and death tests check the averaging assertions. expectWheel is
 * given the expected channels and master, and optionally a tolerance.
 */
#include "Shared/ColorWheelValue.h"

#include "CapturedLog.h"
#include "GradingExpectations.h"
#include "StdoutDeath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using vexa::ColorWheelValue;
using Mode = ColorWheelValue::ControlMode;

// Stands for a mode other than the four named ones, to check how each mode-dependent method treats
// it.
constexpr Mode kOtherMode = static_cast<Mode>(7);

// Lift's identity is all zeros, while every other mode, including Unset and the other mode, is all
// ones.
TEST(ColorWheelValue, IdentityPerMode)
{
    const struct {
        Mode mode;
        float value;
    } rows[] = {{Mode::Lift, 0.0f}, {Mode::Gamma, 1.0f}, {Mode::Gain, 1.0f}, {Mode::Unset, 1.0f}, {kOtherMode, 1.0f}};
    for (const auto &row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        const ColorWheelValue wheel = ColorWheelValue::identity(row.mode);
        expectWheel(wheel, glm::vec3(row.value), row.value);
        EXPECT_EQ(wheel.controlMode(), row.mode);
    }
}

TEST(ColorWheelValue, ChannelSettersRecomputeTheMaster)
{
    // Without a master, the master is the midpoint of the largest and smallest channel: (0.8 +
    // 0.2) / 2 = 0.5. After each setter it becomes (1 + 0.5) / 2 = 0.75, then (1 + 0.1) / 2 =
    // 0.55, then (3 + 0.1) / 2 = 1.55.
    ColorWheelValue wheel({0.2f, 0.8f, 0.5f}, Mode::Gamma);
    EXPECT_FLOAT_EQ(wheel.master(), 0.5f);
    wheel.setRed(1.0f);
    expectWheel(wheel, {1.0f, 0.8f, 0.5f}, 0.75f);
    wheel.setGreen(0.1f);
    EXPECT_FLOAT_EQ(wheel.master(), 0.55f);
    wheel.setBlue(3.0f);
    EXPECT_FLOAT_EQ(wheel.master(), 1.55f);
    // setMaster changes only the master and leaves the channels as they were.
    wheel.setMaster(9.0f);
    expectWheel(wheel, {1.0f, 0.1f, 3.0f}, 9.0f);
}

TEST(ColorWheelValue, PreferredMasterOfHugeChannelsDoesNotOverflow)
{
    const float max = std::numeric_limits<float>::max();
    const ColorWheelValue wheel({max, max, max * 0.5f}, Mode::Unset);
    // The midpoint of max and max / 2 must come out as 0.75 * max, so the two channels cannot
    // simply be added first.
    EXPECT_FLOAT_EQ(wheel.master(), max * 0.75f);
}

// Per row: Lift limits channels to ±1.5 and the master to ±1. Gamma and Gain raise channels to at
// least 0.01 and cap them at 5. Gamma raises its master to 0.01, and Gain caps its master at 5.
// Unset and the other mode hold channels to [0, 1] and the master to [0, 1]. The mode never
// changes.
TEST(ColorWheelValue, ClampToRangeLimitsChannelsAndMasterByMode)
{
    const struct {
        Mode mode;
        glm::vec3 rgb;
        float master;
        glm::vec3 clampedRgb;
        float clampedMaster;
    } rows[] = {
        {Mode::Lift, {2.0f, -2.0f, 0.3f}, 1.4f, {1.5f, -1.5f, 0.3f}, 1.0f},
        {Mode::Lift, {0.0f, 0.0f, 0.0f}, -3.0f, {0.0f, 0.0f, 0.0f}, -1.0f},
        {Mode::Gamma, {0.0f, 7.0f, 1.0f}, 0.0f, {0.01f, 5.0f, 1.0f}, 0.01f},
        {Mode::Gain, {-1.0f, 2.0f, 6.0f}, 8.0f, {0.01f, 2.0f, 5.0f}, 5.0f},
        {Mode::Unset, {-1.0f, 0.5f, 2.0f}, 3.0f, {0.0f, 0.5f, 1.0f}, 1.0f},
        {kOtherMode, {-1.0f, 0.5f, 2.0f}, -3.0f, {0.0f, 0.5f, 1.0f}, 0.0f},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mode));
        ColorWheelValue wheel(row.rgb, row.master, row.mode);
        wheel.clampToRange();
        expectWheel(wheel, row.clampedRgb, row.clampedMaster);
        EXPECT_EQ(wheel.controlMode(), row.mode);
    }
}

TEST(ColorWheelValue, MasterMapsOfTheModes)
{
    // Gamma maps a master of 1 to 0.5 and Lift maps 0 to 0.5, so each mode's identity sits at the
    // middle of the normalized range. Unset and the other mode leave the value unchanged.
    EXPECT_FLOAT_EQ(ColorWheelValue::normalizedMaster(1.0f, Mode::Gamma), 0.5f);
    EXPECT_FLOAT_EQ(ColorWheelValue::rangedMaster(0.5f, Mode::Gamma), 1.0f);
    EXPECT_FLOAT_EQ(ColorWheelValue::normalizedMaster(0.0f, Mode::Lift), 0.5f);
    EXPECT_FLOAT_EQ(ColorWheelValue::rangedMaster(1.0f, Mode::Lift), 1.0f);
    EXPECT_FLOAT_EQ(ColorWheelValue::rangedMaster(1.0f, Mode::Gain), 3.0f);
    EXPECT_FLOAT_EQ(ColorWheelValue::normalizedMaster(0.3f, Mode::Unset), 0.3f);
    EXPECT_FLOAT_EQ(ColorWheelValue::rangedMaster(0.3f, kOtherMode), 0.3f);
}

TEST(ColorWheelValue, RangedMasterInvertsNormalizedMasterInEveryMode)
{
    for (Mode mode : {Mode::Lift, Mode::Gamma, Mode::Gain, Mode::Unset, kOtherMode}) {
        // Twenty-one points from 0 to 1 in steps of 0.05, each of which must come back within
        // 1e-6.
        for (int step = 0; step <= 20; ++step) {
            const float x = static_cast<float>(step) / 20;
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " x " << x);
            EXPECT_NEAR(ColorWheelValue::normalizedMaster(ColorWheelValue::rangedMaster(x, mode), mode), x, 1e-6);
        }
    }
}

// Lift with master 0 clips 3 to 1 and -3 to 0. Unset and the other mode are not limited to [0, 1]:
// for a value of 4 with master 1 they give 3 and 4.
TEST(ColorWheelValue, NormalizedValueByMode)
{
    const struct {
        Mode mode;
        float master;
        float value;
        float normalized;
    } rows[] = {
        {Mode::Lift, 0.0f, 3.0f, 1.0f},     {Mode::Lift, 0.0f, -3.0f, 0.0f},  {Mode::Lift, 0.25f, 0.5f, 0.75f},
        {Mode::Gamma, 0.0f, 3.0f, 1.0f},    {Mode::Gain, 0.0f, 0.0005f, 0.25f}, {Mode::Gain, 2.0f, 2.0f, 0.5f},
        {Mode::Gamma, 1.0f, -1.0f, 0.0f},   {Mode::Unset, 1.0f, 4.0f, 3.0f},  {kOtherMode, 1.0f, 4.0f, 4.0f},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(row.mode) << " value " << row.value);
        const ColorWheelValue wheel(glm::vec3(1.0f), row.master, row.mode);
        EXPECT_FLOAT_EQ(wheel.normalizedValue(row.value), row.normalized);
    }
}

TEST(ColorWheelValue, FromNormalizedInvertsTheNormalizedForm)
{
    const ColorWheelValue wheels[] = {
        ColorWheelValue({0.2f, -0.3f, 0.1f}, 0.1f, Mode::Lift),
        ColorWheelValue({0.8f, 1.2f, 1.0f}, 1.0f, Mode::Gamma),
        ColorWheelValue({1.5f, 2.0f, 1.2f}, 1.5f, Mode::Gain),
        ColorWheelValue({0.3f, 0.7f, 1.2f}, 0.6f, Mode::Unset),
    };
    // For the four named modes, the normalized colour and master, put back through fromNormalized,
    // reproduce the display channels and the master within 1e-5.
    for (const ColorWheelValue &wheel : wheels) {
        SCOPED_TRACE(static_cast<int>(wheel.controlMode()));
        const ColorWheelValue back =
            ColorWheelValue::fromNormalized(wheel.normalizedColor(), wheel.normalizedMasterComponent(),
                                            wheel.controlMode());
        expectWheel(back, wheel.displayRGB(), wheel.master(), 1e-5f);
        EXPECT_EQ(back.controlMode(), wheel.controlMode());
    }
}

TEST(ColorWheelValue, FromNormalizedLimitsChannelsByMode)
{
    // Lift channels stop at ±2 and Gamma channels at 10, while Unset is unbounded: 9 with a
    // normalized master of 0.5 gives 9.5.
    expectWheel(ColorWheelValue::fromNormalized(glm::vec3(9.0f), 0.5f, Mode::Lift), glm::vec3(2.0f), 0.0f);
    expectWheel(ColorWheelValue::fromNormalized(glm::vec3(-9.0f), 0.5f, Mode::Lift), glm::vec3(-2.0f), 0.0f);
    expectWheel(ColorWheelValue::fromNormalized(glm::vec3(9.0f), 1.0f, Mode::Gamma), glm::vec3(10.0f), 3.0f);
    // A master below 0.001 scales by 0.002.
    expectWheel(ColorWheelValue::fromNormalized(glm::vec3(1.0f), 0.0f, Mode::Gain), glm::vec3(0.002f), 0.0f);
    expectWheel(ColorWheelValue::fromNormalized(glm::vec3(9.0f), 0.5f, Mode::Unset), glm::vec3(9.5f), 0.5f);
}

TEST(ColorWheelValue, SetPreferredMasterKeepsTheNormalizedColour)
{
    // Under Lift, moving the master from 0.2 to 0.5 shifts every channel by the same 0.3.
    ColorWheelValue wheel({0.2f, 0.3f, 0.2f}, 0.2f, Mode::Lift);
    wheel.setPreferredMaster(0.5f);
    expectWheel(wheel, {0.5f, 0.6f, 0.5f}, 0.5f, 1e-6f);
    EXPECT_EQ(wheel.controlMode(), Mode::Lift);
}

TEST(ColorWheelValue, IsIdentityLooksAtChannelsByMode)
{
    // Only the channels decide, and which values count depends on the mode. Lift needs zeros and
    // ignores a master of 0.7, and Gamma ignores a master of 3. Gain compares exactly, so 1.0001
    // fails. Unset is always identity, and the other mode never is, not even its own identity.
    EXPECT_FALSE(ColorWheelValue(glm::vec3(1.0f), 1.0f, Mode::Lift).isIdentity());
    EXPECT_TRUE(ColorWheelValue(glm::vec3(0.0f), 0.7f, Mode::Lift).isIdentity());
    EXPECT_TRUE(ColorWheelValue(glm::vec3(1.0f), 3.0f, Mode::Gamma).isIdentity());
    EXPECT_FALSE(ColorWheelValue({1.0f, 1.0f, 1.0001f}, 1.0f, Mode::Gain).isIdentity());
    EXPECT_TRUE(ColorWheelValue({9.0f, -4.0f, 0.0f}, 2.0f, Mode::Unset).isIdentity());
    EXPECT_FALSE(ColorWheelValue::identity(kOtherMode).isIdentity());
}

TEST(ColorWheelValue, CartCoordsPlaceHueAndSaturationOnTheWheel)
{
    // Normalised (1, 0.5, 0.5): pure red hue at full saturation sits at 120 degrees.
    const glm::vec2 point = ColorWheelValue({0.5f, 0.0f, 0.0f}, 0.0f, Mode::Lift).cartCoords();
    EXPECT_NEAR(point.x, 0.25f, 1e-6);
    EXPECT_NEAR(point.y, (std::sqrt(3.0f) / 2 + 1) / 2, 1e-6);
    // An identity wheel sits at the centre of the unit square.
    EXPECT_EQ(ColorWheelValue::identity(Mode::Gamma).normalizedCartCoordinate(), glm::vec2(0.5f));
    const glm::vec2 polar = ColorWheelValue({0.5f, 0.0f, 0.0f}, 0.0f, Mode::Lift).normalizedPolarCoordinate();
    EXPECT_NEAR(polar.x, 1.0f, 1e-6);
    EXPECT_NEAR(polar.y, M_PI, 1e-6);
}

TEST(ColorWheelValue, CartCoordsOfUnboundedChannelsStayOnTheWheel)
{
    // Unbounded Unset channels, the other mode, a NaN channel and an infinite master must all
    // still land in the unit square and give a polar form without NaN.
    const ColorWheelValue wheels[] = {
        ColorWheelValue({5.0f, -3.0f, 0.2f}, 0.0f, Mode::Unset),
        ColorWheelValue({5.0f, -3.0f, 0.2f}, 0.0f, kOtherMode),
        ColorWheelValue({std::nanf(""), 0.2f, 0.4f}, 0.0f, Mode::Lift),
        ColorWheelValue(glm::vec3(0.5f), std::numeric_limits<float>::infinity(), Mode::Unset),
    };
    for (const ColorWheelValue &wheel : wheels) {
        const glm::vec2 point = wheel.cartCoords();
        EXPECT_GE(point.x, 0.0f);
        EXPECT_LE(point.x, 1.0f);
        EXPECT_GE(point.y, 0.0f);
        EXPECT_LE(point.y, 1.0f);
        const glm::vec2 polar = wheel.normalizedPolarCoordinate();
        EXPECT_FALSE(std::isnan(polar.x) || std::isnan(polar.y));
    }
}

TEST(ColorWheelValue, FromPolarStartsAtRed)
{
    // Angle 0 at full radius: HSL (0, 0.25, 0.5) is rgb (0.625, 0.375, 0.375).
    expectWheel(ColorWheelValue::fromPolar(0.0f, 1.0f, 0.0f, Mode::Lift), {0.125f, -0.125f, -0.125f}, 0.0f, 1e-6f);
    // 720 degrees wraps to the same wheel as 0.
    expectWheel(ColorWheelValue::fromPolar(720.0f, 1.0f, 0.0f, Mode::Lift), {0.125f, -0.125f, -0.125f}, 0.0f, 1e-6f);
    // A third of a turn is green; the radius is limited to 1.
    expectWheel(ColorWheelValue::fromPolar(120.0f, 4.0f, 1.0f, Mode::Gamma), {0.75f, 1.25f, 0.75f}, 1.0f, 1e-6f);
    // Radius 0 is grey, so the wheel is its master.
    expectWheel(ColorWheelValue::fromPolar(33.0f, 0.0f, 0.3f, Mode::Lift), glm::vec3(0.3f), 0.3f, 1e-6f);
}

TEST(ColorWheelValue, FromPointUsesTheSquaredDistanceFromTheCentre)
{
    // -60 degrees from the x axis is angle 0.
    const glm::vec2 point(0.5f + 0.5f * 0.5f, 0.5f - 0.5f * std::sqrt(3.0f) / 2);
    // Under Lift, channels are offsets from grey at the master, so HSL red (0.625, 0.375, 0.375)
    // becomes ±0.125.
    expectWheel(ColorWheelValue::fromPoint(point, 0.0f, Mode::Lift), {0.125f, -0.125f, -0.125f}, 0.0f, 1e-5f);
    // Half way out is a squared radius of 0.25: saturation (2^0.25 - 1) / 4.
    const glm::vec2 halfWay(0.5f + 0.25f * 0.5f, 0.5f - 0.25f * std::sqrt(3.0f) / 2);
    // 2^0.25 is about 1.189, so the saturation is about 0.0473, and the Lift channels become half
    // of that above and below the zero master.
    const float saturation = (std::exp2(0.25f) - 1) / 4;
    expectWheel(ColorWheelValue::fromPoint(halfWay, 0.0f, Mode::Lift),
                {saturation / 2, -saturation / 2, -saturation / 2}, 0.0f, 1e-5f);
}

TEST(ColorWheelValue, GreyWheelsSurviveThePointRoundTrip)
{
    const ColorWheelValue wheels[] = {
        ColorWheelValue(glm::vec3(0.3f), 0.3f, Mode::Lift),
        ColorWheelValue::identity(Mode::Lift),
        ColorWheelValue(glm::vec3(1.5f), 1.5f, Mode::Gamma),
        ColorWheelValue::identity(Mode::Gain),
    };
    // A grey wheel maps to the centre, and the centre maps back to grey at the given master in
    // each mode.
    for (const ColorWheelValue &wheel : wheels) {
        SCOPED_TRACE(static_cast<int>(wheel.controlMode()));
        const ColorWheelValue back = ColorWheelValue::fromPoint(wheel.cartCoords(), wheel.master(), wheel.controlMode());
        expectWheel(back, wheel.displayRGB(), wheel.master(), 1e-5f);
    }
}

TEST(ColorWheelValue, HashFollowsTheValue)
{
    const ColorWheelValue wheel({0.1f, 0.2f, 0.3f}, 0.4f, Mode::Gamma);
    // The mode and the order of the channels both change the hash.
    EXPECT_EQ(wheel.hash(), ColorWheelValue({0.1f, 0.2f, 0.3f}, 0.4f, Mode::Gamma).hash());
    EXPECT_NE(wheel.hash(), ColorWheelValue({0.1f, 0.2f, 0.3f}, 0.4f, Mode::Gain).hash());
    EXPECT_NE(wheel.hash(), ColorWheelValue({0.1f, 0.3f, 0.2f}, 0.4f, Mode::Gamma).hash());
    // Positive and negative zero hash alike.
    EXPECT_EQ(ColorWheelValue(glm::vec3(0.0f), 0.0f, Mode::Lift).hash(),
              ColorWheelValue(glm::vec3(-0.0f), -0.0f, Mode::Lift).hash());
}

// Four doubles under r, g, b and m, in that order. The mode is not stored.
TEST(ColorWheelValue, DictionaryFormStoresChannelsAndMasterInOrder)
{
    const vexa::Dictionary dictionary = vexa::ToDictionary(ColorWheelValue({0.5f, 0.25f, 2.0f}, 0.75f, Mode::Gain));
    ASSERT_EQ(dictionary.items.size(), 4u);
    const char *keys[] = {"r", "g", "b", "m"};
    const double values[] = {0.5, 0.25, 2.0, 0.75};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(dictionary.items[i].first, keys[i]);
        ASSERT_NE(dictionary.items[i].second.getIf<double>(), nullptr);
        EXPECT_EQ(*dictionary.items[i].second.getIf<double>(), values[i]);
    }
}

TEST(ColorWheelValue, FromDictionaryReadsChannelsAndOptionalMaster)
{
    vexa::Dictionary dictionary;
    dictionary.set("r", 1.0);
    // An integer channel is read as well.
    dictionary.set("g", std::int64_t{2});
    dictionary.set("b", 3.0);
    std::optional<ColorWheelValue> wheel = vexa::FromDictionary<ColorWheelValue>(dictionary);
    ASSERT_TRUE(wheel);
    // Without m, the master comes from the channels, (3 + 1) / 2 = 2, and the mode is Unset.
    expectWheel(*wheel, {1.0f, 2.0f, 3.0f}, 2.0f);
    EXPECT_EQ(wheel->controlMode(), Mode::Unset);

    dictionary.set("m", 0.5);
    wheel = vexa::FromDValue<ColorWheelValue>(vexa::ToDValue(dictionary.makeCopy()));
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->master(), 0.5f);

    // A master that is not a number is ignored rather than refused, so the master falls back to 2.
    dictionary.set("m", "half");
    wheel = vexa::FromDictionary<ColorWheelValue>(dictionary);
    ASSERT_TRUE(wheel);
    EXPECT_EQ(wheel->master(), 2.0f);
}

TEST(ColorWheelValue, FromDictionaryRefusesMissingOrUnreadableChannels)
{
    const CapturedLog log;
    vexa::Dictionary dictionary;
    dictionary.set("r", 1.0);
    dictionary.set("g", 2.0);
    // A missing channel fails and logs exactly one debug line.
    EXPECT_FALSE(vexa::FromDictionary<ColorWheelValue>(dictionary));
    EXPECT_EQ(log.text(), "[debug] Failed to load ColorWheelValue\n");
    dictionary.set("b", true);
    EXPECT_FALSE(vexa::FromDictionary<ColorWheelValue>(dictionary));
    // 1e39 is beyond the float range and is refused like the bool.
    dictionary.set("b", 1e39);
    EXPECT_FALSE(vexa::FromDictionary<ColorWheelValue>(dictionary));
    // A value that is not a dictionary is refused.
    EXPECT_FALSE(vexa::FromDValue<ColorWheelValue>(vexa::ToDValue(1.0)));
}

TEST(ColorWheelValue, AverageOfWheels)
{
    const std::vector<ColorWheelValue> wheels = {ColorWheelValue(glm::vec3(0.0f), 0.0f, Mode::Lift),
                                                 ColorWheelValue(glm::vec3(1.0f), 0.3f, Mode::Gamma)};
    // Channels average to 0.5, and the master follows from them as 0.5 instead of averaging the
    // given masters 0 and 0.3. The mode here comes out as the second wheel's.
    const ColorWheelValue plain = ColorWheelValue::initAvgFromArray(wheels);
    expectWheel(plain, glm::vec3(0.5f), 0.5f);
    EXPECT_EQ(plain.controlMode(), Mode::Gamma);

    const std::vector<double> weights = {1.0, 3.0};
    // Weights 1 and 3 give (0 * 1 + 1 * 3) / 4 = 0.75.
    expectWheel(ColorWheelValue::initAvgFromArray(wheels, weights), glm::vec3(0.75f), 0.75f);
    const std::vector<double> zeroWeights = {0.0, 0.0};
    // All-zero weights give zeros rather than a division by zero.
    expectWheel(ColorWheelValue::initAvgFromArray(wheels, zeroWeights), glm::vec3(0.0f), 0.0f);
}

TEST(ColorWheelValueDeathTest, AverageOfNoWheelsEndsTheProcess)
{
    // The pattern matches the assertion text naming the failed condition and its source file.
    EXPECT_DEATH_LOGGING_TO_STDOUT(ColorWheelValue::initAvgFromArray({}),
                                   "Assertion failed: !cwvs.empty\\(\\) in .*ColorWheelValue.cpp:[0-9]+");
}

TEST(ColorWheelValueDeathTest, AverageWithAMismatchedWeightListEndsTheProcess)
{
    // A weight list must be empty or exactly as long as the wheel list, and two weights for one
    // wheel is neither.
    const std::vector<ColorWheelValue> wheels = {ColorWheelValue::identity(Mode::Lift)};
    const std::vector<double> weights = {1.0, 2.0};
    EXPECT_DEATH_LOGGING_TO_STDOUT(
        ColorWheelValue::initAvgFromArray(wheels, weights),
        "Assertion failed: cwws.empty\\(\\) \\|\\| cwws.size\\(\\) == cwvs.size\\(\\) in .*ColorWheelValue.cpp");
}

} // namespace
