#pragma once

// JSON form of a time range: {"begin": ratio, "end": ratio}.

#include "Shared/JsonAdapters.h"
#include "Shared/RationalJson.h"
#include "Shared/TimeRange.h"

#include <nlohmann/json.hpp>

namespace vexa {

void to_json(nlohmann::json &j, const TimeRange &value);
void from_json(const nlohmann::json &j, TimeRange &value);

} // namespace vexa
