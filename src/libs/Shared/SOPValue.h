#pragma once

// The slope, offset, power and saturation form of a CDL grade.

#include <glm/vec3.hpp>

#include <array>

namespace vexa {

struct CDLValue;

// Plain floats for consumers that want no vector types.
struct SOPValueStruct {
    std::array<float, 3> slope;
    std::array<float, 3> offset;
    std::array<float, 3> power;
    float saturation;
};

struct SOPValue {
    glm::vec3 slope{1.0f};
    glm::vec3 offset{0.0f};
    glm::vec3 power{1.0f};
    float saturation = 1.0f;

    // Printer lights add to the offset after the gain.
    static SOPValue fromCDLValue(const CDLValue &cdl);
    // The older reading: printer lights add to the lift, before the gain.
    static SOPValue fromLegacyCDLValue(const CDLValue &cdl);

    // Back to a CDL grade expressed by the wheels only.
    CDLValue lggOnlyCDL() const;
    // Back to a CDL grade expressed by printer-light offsets only; slope and
    // power are dropped.
    CDLValue printerLightsOnlyCDL() const;
    // Printer lights when the slope is exactly 1, else lift and gain wheels.
    CDLValue printerLightsPreferredCDL() const;
    SOPValueStruct toSOPValueStruct() const;
};

} // namespace vexa
