/*
 * Implements printer-lights arithmetic and conversions: scaling between points and normalised
 * values, the combined per-channel colour, clamping, and weighted averaging of the seven scalar
 * channels through weightedAverage. A dictionary form under single-letter keys is written by
 * ToDictionary and read back field by field by FromDictionary. Hashing chains the same three
 * members that operator== compares.
 */
#include "Shared/PrinterLightsValue.h"

#include "Shared/HashCombine.h"
#include "Shared/LooksLog.h"
#include "Shared/WeightedAverage.h"
#include "Util/Assert.h"

#include <glm/common.hpp>

#include <algorithm>

namespace vexa {

double PrinterLightsValue::pointsForNormalizedValue(double value)
{
    // The factor is 12 / 0.08 = 150, so 0.04 normalised gives 6 points.
    return value * 12 / 0.08;
}

double PrinterLightsValue::normalizedValueForPoints(double points)
{
    // The inverse of pointsForNormalizedValue: 6 points gives 0.04.
    return points * 0.08 / 12;
}

glm::vec3 PrinterLightsValue::valueAsColor() const
{
    // Each channel takes its own RGB offset plus the two CMY components that reach it. With luma
    // 0.1, rgb 0 and cmy (0.02, 0, 0), the offsets are (0, 0.02, 0.02) and the colour is (0.1,
    // 0.12, 0.12).
    const glm::vec3 offsets((cmy.z + rgb.r) + cmy.y, (cmy.x + rgb.g) + cmy.z, (rgb.b + cmy.x) + cmy.y);
    return {static_cast<float>(luma + offsets.r), static_cast<float>(luma + offsets.g),
            static_cast<float>(luma + offsets.b)};
}

void PrinterLightsValue::clampToRange()
{
    // Every channel ends up in -1 .. 1.
    luma = std::clamp(luma, -1.0, 1.0);
    rgb = glm::clamp(rgb, -1.0f, 1.0f);
    cmy = glm::clamp(cmy, -1.0f, 1.0f);
}

PrinterLightsValue PrinterLightsValue::initAvgFromArray(std::span<const PrinterLightsValue> plvs,
                                                        std::span<const double> plws)
{
    VEXA_ASSERT(plws.empty() || plvs.size() == plws.size());
    // weightedAverage divides by the number of values when the weights sum to zero, so an empty
    // list must return the all-zero default before that call.
    if (plvs.empty())
        return {};
    // Index order is luma, r, g, b, c, m, y, and the rebuild below relies on it. Two values with
    // luma 0.2 and 0.4 and weights 1 and 3 give (0.2 + 1.2) / 4 = 0.35.
    const auto average = weightedAverage<7>(plvs, plws, [](const PrinterLightsValue &value) {
        return std::array<double, 7>{value.luma,  value.rgb.r, value.rgb.g, value.rgb.b,
                                     value.cmy.x, value.cmy.y, value.cmy.z};
    });
    // Luma stays in double, while the six colour channels narrow back to float.
    const auto channel = [&](std::size_t k) { return static_cast<float>(average[k]); };
    return {average[0], {channel(1), channel(2), channel(3)}, {channel(4), channel(5), channel(6)}};
}

Dictionary ToDictionary(const PrinterLightsValue &value)
{
    Dictionary dictionary;
    dictionary.set("r", ToDValue(value.rgb.r));
    dictionary.set("g", ToDValue(value.rgb.g));
    dictionary.set("b", ToDValue(value.rgb.b));
    dictionary.set("l", ToDValue(value.luma));
    dictionary.set("c", ToDValue(value.cmy.x));
    dictionary.set("m", ToDValue(value.cmy.y));
    dictionary.set("y", ToDValue(value.cmy.z));
    return dictionary;
}

DValue ToDValue(const PrinterLightsValue &value)
{
    return ToDValue(ToDictionary(value));
}

template <>
std::optional<PrinterLightsValue> FromDictionary<PrinterLightsValue>(const Dictionary &dictionary)
{
    PrinterLightsValue value;
    // The || chain stops at the first field that fails. The partly filled value is then thrown
    // away and nullopt is returned.
    if (!TryFromDictionaryField<float, true>(dictionary, "r", value.rgb.r) ||
        !TryFromDictionaryField<float, true>(dictionary, "g", value.rgb.g) ||
        !TryFromDictionaryField<float, true>(dictionary, "b", value.rgb.b) ||
        !TryFromDictionaryField<double, true>(dictionary, "l", value.luma) ||
        !TryFromDictionaryField<float, true>(dictionary, "c", value.cmy.x) ||
        !TryFromDictionaryField<float, true>(dictionary, "m", value.cmy.y) ||
        !TryFromDictionaryField<float, true>(dictionary, "y", value.cmy.z)) {
        looksLog().debug("Failed to load PrinterLightsValue");
        return std::nullopt;
    }
    return value;
}

std::uint64_t hashOf(const PrinterLightsValue &value)
{
    return hashChain(value.luma, value.rgb, value.cmy);
}

} // namespace vexa
