#pragma once

// The CDL grade of a look: printer lights, lift, gamma and gain wheels,
// temperature, saturation, contrast and pivot.

#include "Shared/ColorWheelValue.h"
#include "Shared/PrinterLightsValue.h"
#include "Shared/SOPValue.h"
#include "Util/Dictionary.h"
#include "Util/DictionaryConversions.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vexa {

// Default-constructed, the value is the identity grade.
struct CDLValue {
    std::string text;           // carried along; never compared, hashed or stored
    PrinterLightsValue plValue; // all zero
    ColorWheelValue liftValue = ColorWheelValue::identity(ColorWheelValue::ControlMode::Lift);
    ColorWheelValue gammaValue = ColorWheelValue::identity(ColorWheelValue::ControlMode::Gamma);
    ColorWheelValue gainValue = ColorWheelValue::identity(ColorWheelValue::ControlMode::Gain);
    double temperature = 0.0;
    double saturation = 1.0;
    double contrast = 1.0;
    double pivot = 0.4;
    double reserved = 0.0; // carried along; never compared, hashed or stored

    static CDLValue identity() { return {}; }

    bool isIdentityCDL() const;
    // Wheel channels only; masters and modes are not looked at.
    bool isIdentityLGG() const;
    bool isIdentityPL() const;
    bool isPLOnly() const;

    SOPValue sopValue() const;
    CDLValue lggOnlyCDL() const;
    CDLValue printerLightsOnlyCDL() const;
    void clampToRange();

    // text and reserved do not take part.
    bool operator==(const CDLValue &other) const;
};

// Keys "plo", "lift", "gamma", "gain", "temp", "sat", "con", "piv".
Dictionary ToDictionary(const CDLValue &value);
DValue ToDValue(const CDLValue &value);
// The wheels get their modes back.
template <>
std::optional<CDLValue> FromDictionary<CDLValue>(const Dictionary &dictionary);

std::uint64_t hashOf(const CDLValue &value);

} // namespace vexa
