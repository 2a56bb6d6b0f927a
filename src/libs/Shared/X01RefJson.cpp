/*
 * Maps an X01Ref to and from JSON through one table of key names and member pointers. to_json and
 * from_json share this table, so both directions always use the same keys.
 */
#include "Shared/X01RefJson.h"

#include "Shared/JsonMembers.h"

namespace vexa {

namespace {

constexpr std::tuple kMembers{
    JsonMember{"cdl", &X01Ref::cdl},
    JsonMember{"idt", &X01Ref::idt},
    JsonMember{"odt", &X01Ref::odt},
    JsonMember{"originalMedia", &X01Ref::originalMedia},
    JsonMember{"dominantColors", &X01Ref::dominantColors},
    JsonMember{"fullHDImageData", &X01Ref::fullHDImageData},
};

} // namespace

void to_json(nlohmann::json &j, const X01Ref &value)
{
    writeJsonMembers(j, value, kMembers);
}

void from_json(const nlohmann::json &j, X01Ref &value)
{
    readJsonMembers(j, value, kMembers);
}

} // namespace vexa
