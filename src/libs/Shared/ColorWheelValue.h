#pragma once

// The grading value of one colour wheel: an RGB offset or factor with a
// master, read according to the wheel's control mode.

#include "Util/Dictionary.h"
#include "Util/DictionaryConversions.h"

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <span>

namespace vexa {

class ColorWheelValue {
public:
    enum class ControlMode : std::int32_t {
        Unset = -1, // read from a Dictionary, which carries no mode
        Lift = 0,   // additive
        Gamma = 1,  // multiplicative
        Gain = 2,   // multiplicative
    };

    // The master is the preferred master of rgb.
    ColorWheelValue(glm::vec3 rgb, ControlMode mode);
    ColorWheelValue(glm::vec3 rgb, float master, ControlMode mode);

    static ColorWheelValue fromRgb(glm::vec3 rgb, ControlMode mode);
    static ColorWheelValue fromRgb(glm::vec3 rgb, float master, ControlMode mode);
    static ColorWheelValue identity(ControlMode mode);
    static ColorWheelValue fromNormalized(glm::vec3 normalizedRgb, float normalizedMaster, ControlMode mode);
    // The angle is 0 at -60 degrees from the positive x axis of the wheel.
    static ColorWheelValue fromPolar(float angleDegrees, float radius, float master, ControlMode mode);
    // A point on the wheel's unit square.
    static ColorWheelValue fromPoint(glm::vec2 point, float master, ControlMode mode);
    // The mode is the last value's; the master is the preferred master of the
    // averaged colour. Weights are either empty or one per value.
    static ColorWheelValue initAvgFromArray(std::span<const ColorWheelValue> cwvs, std::span<const double> cwws = {});

    static float minForMode(ControlMode mode);
    static float maxForMode(ControlMode mode);
    static float minMasterForMode(ControlMode mode);
    static float maxMasterForMode(ControlMode mode);
    static float identityForMode(ControlMode mode);
    static float rangedMaster(float normalized, ControlMode mode);
    static float normalizedMaster(float master, ControlMode mode);

    float red() const { return rgb_.r; }
    float green() const { return rgb_.g; }
    float blue() const { return rgb_.b; }
    float master() const { return master_; }
    ControlMode controlMode() const { return controlMode_; }
    glm::vec3 displayRGB() const { return rgb_; }

    // The channel setters recompute the master from the channels.
    void setRed(float value);
    void setGreen(float value);
    void setBlue(float value);
    void set(glm::vec3 rgb);
    void setMaster(float master) { master_ = master; }
    // Re-expresses the wheel around a new master, keeping its normalised colour.
    void setPreferredMaster(float master);

    float normalizedValue(float value) const;
    float normalizedRedComponent() const { return normalizedValue(rgb_.r); }
    float normalizedGreenComponent() const { return normalizedValue(rgb_.g); }
    float normalizedBlueComponent() const { return normalizedValue(rgb_.b); }
    glm::vec3 normalizedColor() const;
    float normalizedMasterComponent() const { return normalizedMaster(master_, controlMode_); }
    // The wheel position in 0..1 by 0..1.
    glm::vec2 cartCoords() const;
    glm::vec2 normalizedCartCoordinate() const { return cartCoords(); }
    // (squared radius, angle in radians)
    glm::vec2 normalizedPolarCoordinate() const;

    bool isIdentity() const;
    void clampToRange();
    std::uint64_t hash() const;

    bool operator==(const ColorWheelValue &) const = default;

private:
    glm::vec3 rgb_;
    float master_;
    ControlMode controlMode_;
};

// Keys "r", "g", "b", "m"; the mode is not stored.
Dictionary ToDictionary(const ColorWheelValue &value);
DValue ToDValue(const ColorWheelValue &value);
// The wheel comes back with mode Unset; a missing master is recomputed.
template <>
std::optional<ColorWheelValue> FromDictionary<ColorWheelValue>(const Dictionary &dictionary);

std::uint64_t hashOf(const ColorWheelValue &value);

} // namespace vexa
