#pragma once

// Conversions between plain values and DValue. Reading a value back never
// changes it: a kind that does not fit, or a number the requested type cannot
// hold exactly, gives an empty result instead.

#include "Util/Dictionary.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vexa {

// Throws std::logic_error for a null text.
DValue ToDValue(const char *text);
DValue ToDValue(std::string text);
DValue ToDValue(bool truth);
DValue ToDValue(std::int32_t integer);
DValue ToDValue(std::int64_t integer);
DValue ToDValue(float number);
DValue ToDValue(double number);
DValue ToDValue(Dictionary &&dictionary);
DValue ToDValue(DArray &&array);

// Value types that store themselves as a Dictionary specialise this.
template <typename T>
std::optional<T> FromDictionary(const Dictionary &dictionary);

// Plain types have their own rules (specialised below); any other type is
// read from a value that holds a Dictionary.
template <typename T>
std::optional<T> FromDValue(const DValue &value)
{
    if (const Dictionary *dictionary = value.getIf<Dictionary>())
        return FromDictionary<T>(*dictionary);
    return std::nullopt;
}

template <>
std::optional<bool> FromDValue<bool>(const DValue &value);
template <>
std::optional<std::string> FromDValue<std::string>(const DValue &value);
template <>
std::optional<std::int64_t> FromDValue<std::int64_t>(const DValue &value);
template <>
std::optional<std::int32_t> FromDValue<std::int32_t>(const DValue &value);
template <>
std::optional<double> FromDValue<double>(const DValue &value);
template <>
std::optional<float> FromDValue<float>(const DValue &value);
template <>
std::optional<Dictionary> FromDValue<Dictionary>(const DValue &value);
template <>
std::optional<DArray> FromDValue<DArray>(const DValue &value);

// Reads the field under the key into out. A present field that does not read
// as T fails; a missing field fails only when Required, and otherwise leaves
// out as it was.
template <typename T, bool Required>
bool TryFromDictionaryField(const Dictionary &dictionary, std::string_view key, T &out)
{
    const DValue *field = dictionary.find(key);
    if (!field)
        return !Required;
    std::optional<T> read = FromDValue<T>(*field);
    if (!read)
        return false;
    out = std::move(*read);
    return true;
}

} // namespace vexa
