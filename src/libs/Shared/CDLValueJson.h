#pragma once

// JSON form of a CDL grade: its printer lights and three wheels as objects,
// temperature, saturation, contrast and pivot as numbers. The text and
// reserved members are not part of it.

#include "Shared/CDLValue.h"
#include "Shared/ColorWheelValueJson.h"
#include "Shared/JsonAdapters.h"
#include "Shared/PrinterLightsValueJson.h"

#include <nlohmann/json.hpp>

namespace vexa {

void to_json(nlohmann::json &j, const CDLValue &value);
void from_json(const nlohmann::json &j, CDLValue &value);

} // namespace vexa
