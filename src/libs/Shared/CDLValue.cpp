/*
 * Implements CDLValue's identity tests, the extraction of partial grades, range clamping,
 * equality, the Dictionary round trip and hashing. Extraction returns the value itself when it
 * already holds only the wanted part, and otherwise rebuilds it through its SOPValue form. Reading
 * from a Dictionary needs all eight keys, and readWheel restores each wheel's mode from its slot.
 */
#include "Shared/CDLValue.h"

#include "Shared/HashCombine.h"

#include <algorithm>

namespace vexa {

// The comparisons are exact, so a pivot of 0.4000001 already counts as a grade.
bool CDLValue::isIdentityCDL() const
{
    return liftValue.isIdentity() && gammaValue.isIdentity() && gainValue.isIdentity() && isIdentityPL() &&
           saturation == 1.0 && contrast == 1.0 && pivot == 0.4 && temperature == 0.0;
}

bool CDLValue::isIdentityLGG() const
{
    return liftValue.displayRGB() == glm::vec3(0.0f) && gammaValue.displayRGB() == glm::vec3(1.0f) &&
           gainValue.displayRGB() == glm::vec3(1.0f);
}

bool CDLValue::isIdentityPL() const
{
    return plValue.rgb == glm::vec3(0.0f) && plValue.cmy == glm::vec3(0.0f) && plValue.luma == 0.0;
}

// Temperature, saturation, contrast and pivot are not checked, so a value with printer lights and
// saturation 1.5 still passes.
bool CDLValue::isPLOnly() const
{
    return !isIdentityPL() && isIdentityLGG();
}

SOPValue CDLValue::sopValue() const
{
    return SOPValue::fromCDLValue(*this);
}

CDLValue CDLValue::lggOnlyCDL() const
{
    // This shortcut keeps saturation, pivot, text and reserved exactly as they are; only the SOP
    // path builds a new value.
    if (isIdentityPL() && contrast == 1.0 && temperature == 0.0)
        return *this;
    return sopValue().lggOnlyCDL();
}

CDLValue CDLValue::printerLightsOnlyCDL() const
{
    if (isPLOnly())
        return *this;
    return sopValue().printerLightsOnlyCDL();
}

void CDLValue::clampToRange()
{
    // Saturation 2.7 becomes 2.0, and temperature -2000 becomes -1500. Each part then clamps its
    // own channels.
    temperature = std::clamp(temperature, -1500.0, 1500.0);
    saturation = std::clamp(saturation, 0.0, 2.0);
    contrast = std::clamp(contrast, 0.0, 2.0);
    pivot = std::clamp(pivot, 0.0, 1.0);
    plValue.clampToRange();
    liftValue.clampToRange();
    gammaValue.clampToRange();
    gainValue.clampToRange();
}

bool CDLValue::operator==(const CDLValue &other) const
{
    // These are the same eight fields that hashOf mixes, so equal values hash alike.
    return plValue == other.plValue && liftValue == other.liftValue && gammaValue == other.gammaValue &&
           gainValue == other.gainValue && temperature == other.temperature && saturation == other.saturation &&
           contrast == other.contrast && pivot == other.pivot;
}

Dictionary ToDictionary(const CDLValue &value)
{
    Dictionary dictionary;
    dictionary.set("plo", ToDictionary(value.plValue));
    dictionary.set("lift", ToDictionary(value.liftValue));
    dictionary.set("gamma", ToDictionary(value.gammaValue));
    dictionary.set("gain", ToDictionary(value.gainValue));
    dictionary.set("temp", value.temperature);
    dictionary.set("sat", value.saturation);
    dictionary.set("con", value.contrast);
    dictionary.set("piv", value.pivot);
    return dictionary;
}

DValue ToDValue(const CDLValue &value)
{
    return ToDValue(ToDictionary(value));
}

namespace {

// A wheel read from a Dictionary carries no mode; its place in the grade gives it one.
bool readWheel(const Dictionary &dictionary, std::string_view key, ColorWheelValue::ControlMode mode,
               ColorWheelValue &wheel)
{
    // When the field is missing or unreadable, this returns false before any mode is applied.
    if (!TryFromDictionaryField<ColorWheelValue, true>(dictionary, key, wheel))
        return false;
    // The wheel is rebuilt from its channels and master, so the "gamma" entry always comes back in
    // Gamma mode.
    wheel = ColorWheelValue::fromRgb(wheel.displayRGB(), wheel.master(), mode);
    return true;
}

} // namespace

template <>
std::optional<CDLValue> FromDictionary<CDLValue>(const Dictionary &dictionary)
{
    using ControlMode = ColorWheelValue::ControlMode;
    CDLValue value;
    // The first field that fails ends the chain, and no partly read value is returned.
    if (!TryFromDictionaryField<PrinterLightsValue, true>(dictionary, "plo", value.plValue) ||
        !readWheel(dictionary, "lift", ControlMode::Lift, value.liftValue) ||
        !readWheel(dictionary, "gamma", ControlMode::Gamma, value.gammaValue) ||
        !readWheel(dictionary, "gain", ControlMode::Gain, value.gainValue) ||
        !TryFromDictionaryField<double, true>(dictionary, "temp", value.temperature) ||
        !TryFromDictionaryField<double, true>(dictionary, "sat", value.saturation) ||
        !TryFromDictionaryField<double, true>(dictionary, "con", value.contrast) ||
        !TryFromDictionaryField<double, true>(dictionary, "piv", value.pivot))
        return std::nullopt;
    return value;
}

std::uint64_t hashOf(const CDLValue &value)
{
    return hashChain(value.plValue, value.liftValue, value.gammaValue, value.gainValue, value.temperature,
                     value.saturation, value.contrast, value.pivot);
}

} // namespace vexa
