#pragma once

// JSON form of a colour wheel: {"rgb": [r, g, b], "master": m}. The control
// mode is not part of it.

#include "Shared/ColorWheelValue.h"
#include "Shared/JsonAdapters.h"

#include <nlohmann/json.hpp>

namespace vexa {

void to_json(nlohmann::json &j, const ColorWheelValue &value);
// The master read replaces the one that setting the colour derives; the
// target's mode is kept, and a failed read leaves the wheel unchanged.
void from_json(const nlohmann::json &j, ColorWheelValue &value);

} // namespace vexa
