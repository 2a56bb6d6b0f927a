#pragma once

// JSON form of a look document's reference-media record: one member per data
// member, the optional ones null when empty.

#include "Shared/CDLValueJson.h"
#include "Shared/JsonAdapters.h"
#include "Shared/X01Ref.h"

#include <nlohmann/json.hpp>

namespace vexa {

void to_json(nlohmann::json &j, const X01Ref &value);
void from_json(const nlohmann::json &j, X01Ref &value);

} // namespace vexa
