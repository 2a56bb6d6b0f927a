/*
 * Holds a colour wheel's channels, a master and a control mode, and maps them to and from a
 * normalised 0..1 space that places the wheel's point. Each mode's bounds come from one table
 * chosen by rangesFor: Lift works as an offset around the master, while Gamma and Gain work as
 * ratios to it. fromPoint passes through fromPolar and fromNormalized to build a value, and
 * cartCoords goes back through normalizedColor and HSL. The channel setters reset the master to
 * the midpoint of the channels, but setMaster does not.
 */
#include "Shared/ColorWheelValue.h"

#include "Shared/HashCombine.h"
#include "Shared/LooksLog.h"
#include "Shared/WeightedAverage.h"
#include "Util/Assert.h"
#include "Util/ColorConversions.h"

#include <glm/common.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vexa {

namespace {

using ControlMode = ColorWheelValue::ControlMode;

// Bounds of one mode: the channel range, the master range and the neutral value of each channel.
struct ModeRanges {
    float minRgb;
    float maxRgb;
    float minMaster;
    float maxMaster;
    float identity;
};

// Lift is an offset, so its neutral value is 0; Gamma and Gain are factors, so theirs is 1 and
// they stay above 0; Unset and any unlisted mode use kOtherRanges.
constexpr ModeRanges kLiftRanges{-1.5f, 1.5f, -1.0f, 1.0f, 0.0f};
constexpr ModeRanges kFactorRanges{0.01f, 5.0f, 0.01f, 5.0f, 1.0f};
constexpr ModeRanges kOtherRanges{0.0f, 1.0f, 0.0f, 1.0f, 1.0f};

const ModeRanges &rangesFor(ControlMode mode)
{
    switch (mode) {
    case ControlMode::Lift:
        return kLiftRanges;
    case ControlMode::Gamma:
    case ControlMode::Gain:
        return kFactorRanges;
    default:
        return kOtherRanges;
    }
}

bool isFactorMode(ControlMode mode)
{
    return mode == ControlMode::Gamma || mode == ControlMode::Gain;
}

// Midpoint of the smallest and largest channel, so (0.2, 0.9, 0.8) gives 0.55 and the middle
// channel never counts.
float preferredMaster(glm::vec3 rgb)
{
    return std::midpoint(std::min({rgb.r, rgb.g, rgb.b}), std::max({rgb.r, rgb.g, rgb.b}));
}

// A master below this counts as this when it divides.
constexpr double kSmallestMaster = 0.001;

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 57.29577951308232;
constexpr double kFullTurn = 6.283185307179586;
// A sixth of a turn, added so that a direction of -60 degrees gives angle 0.
constexpr double kWheelZeroAngle = 1.0471975511965979;

// Angle in radians on the wheel of a centred point, 0 at -60 degrees.
double wheelAngle(double x, double y)
{
    // atan2 gives -pi..pi, so the sum lies in -2pi/3..4pi/3; fmod keeps the sign, so a point below
    // -60 degrees gives a negative angle, which fromPolar wraps.
    return std::fmod(std::atan2(y, x) + kWheelZeroAngle, kFullTurn);
}

// The normalised channels of an unset or unknown mode are unbounded and may
// be NaN; the HSL conversion accepts only 0..1.
float limitToUnit(float value)
{
    // fmin returns its other argument when one is NaN, so NaN becomes 1 here, where std::clamp
    // would pass it through.
    return std::fmax(0.0f, std::fmin(value, 1.0f));
}

} // namespace

ColorWheelValue::ColorWheelValue(glm::vec3 rgb, ControlMode mode) : ColorWheelValue(rgb, preferredMaster(rgb), mode) {}

ColorWheelValue::ColorWheelValue(glm::vec3 rgb, float master, ControlMode mode)
    : rgb_(rgb), master_(master), controlMode_(mode)
{
}

ColorWheelValue ColorWheelValue::fromRgb(glm::vec3 rgb, ControlMode mode)
{
    return ColorWheelValue(rgb, mode);
}

ColorWheelValue ColorWheelValue::fromRgb(glm::vec3 rgb, float master, ControlMode mode)
{
    return ColorWheelValue(rgb, master, mode);
}

// Every channel is at the mode's neutral value, and the midpoint master equals it.
ColorWheelValue ColorWheelValue::identity(ControlMode mode)
{
    return ColorWheelValue(glm::vec3(identityForMode(mode)), mode);
}

float ColorWheelValue::minForMode(ControlMode mode)
{
    return rangesFor(mode).minRgb;
}

float ColorWheelValue::maxForMode(ControlMode mode)
{
    return rangesFor(mode).maxRgb;
}

float ColorWheelValue::minMasterForMode(ControlMode mode)
{
    return rangesFor(mode).minMaster;
}

float ColorWheelValue::maxMasterForMode(ControlMode mode)
{
    return rangesFor(mode).maxMaster;
}

float ColorWheelValue::identityForMode(ControlMode mode)
{
    return rangesFor(mode).identity;
}

// Lift is linear, so -1, 0 and 1 give 0, 0.5 and 1; the factor modes compute log(m + 1) / log(4),
// so m = 1 gives 0.5 and m = 3 gives 1; other modes pass the value through unchanged.
float ColorWheelValue::normalizedMaster(float master, ControlMode mode)
{
    const ModeRanges &ranges = rangesFor(mode);
    if (mode == ControlMode::Lift)
        return (master - ranges.minMaster) / (ranges.maxMaster - ranges.minMaster);
    if (isFactorMode(mode))
        return std::log(master + 1.0f) / std::log(ranges.maxMaster - 1.0f);
    return master;
}

// The inverse of normalizedMaster: for the factor modes it computes 4^n - 1, so 0.5 gives 1 and 1
// gives 3.
float ColorWheelValue::rangedMaster(float normalized, ControlMode mode)
{
    const ModeRanges &ranges = rangesFor(mode);
    if (mode == ControlMode::Lift)
        return ranges.minMaster + (ranges.maxMaster - ranges.minMaster) * normalized;
    if (isFactorMode(mode))
        return std::pow(ranges.maxMaster - 1.0f, normalized) - 1.0f;
    return normalized;
}

// A channel equal to the master gives 0.5 in both Lift and the factor modes; in a factor mode,
// twice the master gives 1. Unset returns an unclamped difference, and other modes return the raw
// channel.
float ColorWheelValue::normalizedValue(float value) const
{
    switch (controlMode_) {
    case ControlMode::Lift:
        return std::clamp(value - master_ + 0.5f, 0.0f, 1.0f);
    case ControlMode::Gamma:
    case ControlMode::Gain: {
        // A master below 0.001 divides as 0.001, so a zero master never divides by zero.
        const float divisor = master_ < kSmallestMaster ? static_cast<float>(kSmallestMaster) : master_;
        return std::clamp(value / divisor * 0.5f, 0.0f, 1.0f);
    }
    case ControlMode::Unset:
        return value - master_;
    default:
        return value;
    }
}

glm::vec3 ColorWheelValue::normalizedColor() const
{
    return {normalizedRedComponent(), normalizedGreenComponent(), normalizedBlueComponent()};
}

// Undoes normalizedValue. For example, with Gain and a normalised master of 0.5 the master is 1,
// and a normalised channel of 0.5 becomes 0.5 * 2 = 1.
ColorWheelValue ColorWheelValue::fromNormalized(glm::vec3 normalizedRgb, float normalizedMaster, ControlMode mode)
{
    const float master = rangedMaster(normalizedMaster, mode);
    if (mode == ControlMode::Lift)
        return ColorWheelValue(glm::clamp(normalizedRgb + master - 0.5f, -2.0f, 2.0f), master, mode);
    // Unset is the only named mode below zero; adding the master back unclamped undoes
    // normalizedValue's plain subtraction.
    if (static_cast<std::int32_t>(mode) < 0)
        return ColorWheelValue(normalizedRgb + master, master, mode);
    // Gamma, Gain and any unnamed non-negative mode scale by twice the master, with the same 0.001
    // floor as normalizedValue.
    const float scale = master < kSmallestMaster ? static_cast<float>(2 * kSmallestMaster) : 2 * master;
    return ColorWheelValue(glm::clamp(normalizedRgb * scale, 0.0f, 10.0f), master, mode);
}

void ColorWheelValue::setRed(float value)
{
    set({value, rgb_.g, rgb_.b});
}

void ColorWheelValue::setGreen(float value)
{
    set({rgb_.r, value, rgb_.b});
}

void ColorWheelValue::setBlue(float value)
{
    set({rgb_.r, rgb_.g, value});
}

// For example, (0.1, 0.3, 0.2) gives a master of 0.2; call setMaster afterwards to keep a
// different one.
void ColorWheelValue::set(glm::vec3 rgb)
{
    rgb_ = rgb;
    master_ = preferredMaster(rgb);
}

// The colour is normalised against the old master before it is rebuilt around the new one. For
// example, Gain channels of 2 with a master of 2 normalise to 0.5, and a new master of 1 gives
// channels of 1. normalizedValue clamps first, so a factor channel above twice the old master
// comes back as exactly twice the new one.
void ColorWheelValue::setPreferredMaster(float master)
{
    *this = fromNormalized(normalizedColor(), normalizedMaster(master, controlMode_), controlMode_);
}

ColorWheelValue ColorWheelValue::fromPolar(float angleDegrees, float radius, float master, ControlMode mode)
{
    // A positive angle converts directly; zero and negative angles wrap into 0..360 first, so -90
    // becomes 270 and 0 becomes 360.
    const auto radians = static_cast<float>(
        angleDegrees > 0 ? angleDegrees * kDegreesToRadians
                         : (360 - std::fmod(-static_cast<double>(angleDegrees), 360)) * kDegreesToRadians);
    // Hue is the fraction of a turn, so the 360 from a zero angle becomes 0 here.
    const auto hue = static_cast<float>(std::fmod(static_cast<double>(radians), kFullTurn) / kFullTurn);
    const float limitedRadius = std::clamp(radius, 0.0f, 1.0f);
    // A radius of 0 gives saturation 0 and a radius of 1 gives 0.25, so the colour never strays
    // far from mid-grey.
    const auto saturation = static_cast<float>((std::exp2(static_cast<double>(limitedRadius)) - 1) * 0.25);
    const glm::vec3 rgb = HslToRgb({hue, saturation, 0.5f});
    // The HSL colour is taken as the normalised channels, so the centre's 0.5 grey lands on the
    // master.
    return fromNormalized(rgb, normalizedMaster(master, mode), mode);
}

// The unit square maps to -1..1, and the squared distance serves as the radius, so a corner gives
// 2, which fromPolar clamps to 1.
ColorWheelValue ColorWheelValue::fromPoint(glm::vec2 point, float master, ControlMode mode)
{
    const float x = 2 * point.x - 1;
    const float y = 2 * point.y - 1;
    const auto angle = static_cast<float>(wheelAngle(x, y) * kRadiansToDegrees);
    return fromPolar(angle, x * x + y * y, master, mode);
}

// Hue is turned by a third of a turn, and the distance from the centre is the square root of the
// HSL saturation, so a grey wheel sits at (0.5, 0.5).
glm::vec2 ColorWheelValue::cartCoords() const
{
    const glm::vec3 color = normalizedColor();
    // Unset and unnamed modes can give channels outside 0..1 or NaN, so each channel is limited
    // before the conversion.
    const glm::vec3 hsl = RgbToHsl({limitToUnit(color.r), limitToUnit(color.g), limitToUnit(color.b)});
    const double angle = (hsl.x + 0.3333333333333333) * 2 * 3.141592653589793;
    const double radius = std::sqrt(static_cast<double>(hsl.y));
    return {static_cast<float>((radius * std::cos(angle) + 1) * 0.5),
            static_cast<float>((radius * std::sin(angle) + 1) * 0.5)};
}

glm::vec2 ColorWheelValue::normalizedPolarCoordinate() const
{
    const glm::vec2 point = cartCoords();
    const float x = 2 * point.x - 1;
    const float y = 2 * point.y - 1;
    // Uses the same angle convention as fromPoint, in radians.
    return {x * x + y * y, static_cast<float>(wheelAngle(x, y))};
}

// The channels are compared exactly with the neutral value and the master is ignored; Unset always
// counts as identity, and an unnamed mode never does.
bool ColorWheelValue::isIdentity() const
{
    switch (controlMode_) {
    case ControlMode::Lift:
        return rgb_ == glm::vec3(0.0f);
    case ControlMode::Gamma:
    case ControlMode::Gain:
        return rgb_ == glm::vec3(1.0f);
    case ControlMode::Unset:
        return true;
    default:
        return false;
    }
}

// Channels and master are clamped separately, so the master may stop being the midpoint: Lift
// channels of 2 with a master of 2 become 1.5 with a master of 1.
void ColorWheelValue::clampToRange()
{
    const ModeRanges &ranges = rangesFor(controlMode_);
    rgb_ = glm::clamp(rgb_, ranges.minRgb, ranges.maxRgb);
    master_ = std::clamp(master_, ranges.minMaster, ranges.maxMaster);
}

std::uint64_t ColorWheelValue::hash() const
{
    // hashOf maps floating zero of either sign to 0, matching the defaulted operator==, which
    // treats -0.0 and 0.0 as equal.
    return hashChain(rgb_.r, rgb_.g, rgb_.b, master_, static_cast<int>(controlMode_));
}

// Only the channels are averaged; the masters of the inputs take no part.
ColorWheelValue ColorWheelValue::initAvgFromArray(std::span<const ColorWheelValue> cwvs, std::span<const double> cwws)
{
    VEXA_ASSERT(cwws.empty() || cwws.size() == cwvs.size());
    VEXA_ASSERT(!cwvs.empty());
    const auto average = weightedAverage<3>(cwvs, cwws, [](const ColorWheelValue &value) {
        return std::array<double, 3>{value.red(), value.green(), value.blue()};
    });
    const glm::vec3 rgb(static_cast<float>(average[0]), static_cast<float>(average[1]),
                        static_cast<float>(average[2]));
    return fromRgb(rgb, cwvs.back().controlMode());
}

Dictionary ToDictionary(const ColorWheelValue &value)
{
    Dictionary dictionary;
    dictionary.set("r", ToDValue(value.red()));
    dictionary.set("g", ToDValue(value.green()));
    dictionary.set("b", ToDValue(value.blue()));
    dictionary.set("m", ToDValue(value.master()));
    return dictionary;
}

DValue ToDValue(const ColorWheelValue &value)
{
    return ToDValue(ToDictionary(value));
}

template <>
std::optional<ColorWheelValue> FromDictionary<ColorWheelValue>(const Dictionary &dictionary)
{
    glm::vec3 rgb;
    if (!TryFromDictionaryField<float, true>(dictionary, "r", rgb.r) ||
        !TryFromDictionaryField<float, true>(dictionary, "g", rgb.g) ||
        !TryFromDictionaryField<float, true>(dictionary, "b", rgb.b)) {
        looksLog().debug("Failed to load ColorWheelValue");
        return std::nullopt;
    }
    const DValue *masterField = dictionary.find("m");
    // A present "m" that does not read as a float is treated as missing, so the master is
    // recomputed from the channels.
    const std::optional<float> master = masterField ? FromDValue<float>(*masterField) : std::nullopt;
    if (master)
        return ColorWheelValue::fromRgb(rgb, *master, ColorWheelValue::ControlMode::Unset);
    return ColorWheelValue::fromRgb(rgb, ColorWheelValue::ControlMode::Unset);
}

// This overload lets hashChain fold a wheel into a larger hash through hash_combine.
std::uint64_t hashOf(const ColorWheelValue &value)
{
    return value.hash();
}

} // namespace vexa
