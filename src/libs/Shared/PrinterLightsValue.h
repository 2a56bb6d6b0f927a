#pragma once

// Film printer lights: a luma offset with per-channel RGB and CMY offsets.

#include "Util/Dictionary.h"
#include "Util/DictionaryConversions.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <optional>
#include <span>

namespace vexa {

struct PrinterLightsValue {
    double luma = 0.0;
    glm::vec3 rgb{0.0f};
    glm::vec3 cmy{0.0f};

    // 0.08 normalised is 12 points.
    static double pointsForNormalizedValue(double value);
    static double normalizedValueForPoints(double points);

    // Cyan lifts green and blue, magenta red and blue, yellow red and green.
    glm::vec3 valueAsColor() const;
    void clampToRange();
    // All zero for an empty list; weights are either empty or one per value.
    static PrinterLightsValue initAvgFromArray(std::span<const PrinterLightsValue> plvs,
                                               std::span<const double> plws = {});

    bool operator==(const PrinterLightsValue &) const = default;
};

// Keys "r", "g", "b", "l", "c", "m", "y".
Dictionary ToDictionary(const PrinterLightsValue &value);
DValue ToDValue(const PrinterLightsValue &value);
template <>
std::optional<PrinterLightsValue> FromDictionary<PrinterLightsValue>(const Dictionary &dictionary);

std::uint64_t hashOf(const PrinterLightsValue &value);

} // namespace vexa
