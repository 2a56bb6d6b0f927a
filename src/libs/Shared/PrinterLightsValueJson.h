#pragma once

// JSON form of printer lights: {"luma": l, "rgb": [r, g, b], "cmy": [c, m, y]}.

#include "Shared/JsonAdapters.h"
#include "Shared/PrinterLightsValue.h"

#include <nlohmann/json.hpp>

namespace vexa {

void to_json(nlohmann::json &j, const PrinterLightsValue &value);
void from_json(const nlohmann::json &j, PrinterLightsValue &value);

} // namespace vexa
