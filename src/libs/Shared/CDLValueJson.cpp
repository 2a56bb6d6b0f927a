/*
 * Reads and writes a CDL grade as a JSON object through one table of member names and pointers, so
 * both directions use the same names in the same order.
 */
#include "Shared/CDLValueJson.h"

#include "Shared/JsonMembers.h"

namespace vexa {

namespace {

// Table order is the reading order; a CDLValue member not listed here is neither written nor read.
constexpr std::tuple kMembers{
    JsonMember{"plValue", &CDLValue::plValue},       JsonMember{"liftValue", &CDLValue::liftValue},
    JsonMember{"gammaValue", &CDLValue::gammaValue}, JsonMember{"gainValue", &CDLValue::gainValue},
    JsonMember{"temperature", &CDLValue::temperature}, JsonMember{"saturation", &CDLValue::saturation},
    JsonMember{"contrast", &CDLValue::contrast},     JsonMember{"pivot", &CDLValue::pivot},
};

} // namespace

void to_json(nlohmann::json &j, const CDLValue &value)
{
    writeJsonMembers(j, value, kMembers);
}

void from_json(const nlohmann::json &j, CDLValue &value)
{
    readJsonMembers(j, value, kMembers);
}

} // namespace vexa
