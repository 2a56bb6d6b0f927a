#pragma once

// JSON form of a look parameter set: one member per data member, under the
// member's own name.

#include "Shared/CDLValueJson.h"
#include "Shared/JsonAdapters.h"
#include "Shared/PrinterLightsValueJson.h"
#include "Shared/SFParams.h"

#include <nlohmann/json.hpp>

namespace vexa {

void to_json(nlohmann::json &j, const SFParams &value);
void from_json(const nlohmann::json &j, SFParams &value);

} // namespace vexa
