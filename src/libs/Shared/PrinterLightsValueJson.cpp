/*
 * Maps printer lights to and from JSON. kMembers pairs each JSON key with the field it binds, and
 * both directions walk that same table.
 */
#include "Shared/PrinterLightsValueJson.h"

#include "Shared/JsonMembers.h"

namespace vexa {

namespace {

constexpr std::tuple kMembers{
    JsonMember{"luma", &PrinterLightsValue::luma},
    JsonMember{"cmy", &PrinterLightsValue::cmy},
    JsonMember{"rgb", &PrinterLightsValue::rgb},
};

} // namespace

void to_json(nlohmann::json &j, const PrinterLightsValue &value)
{
    writeJsonMembers(j, value, kMembers);
}

void from_json(const nlohmann::json &j, PrinterLightsValue &value)
{
    readJsonMembers(j, value, kMembers);
}

} // namespace vexa
