/*
 * Maps a time range to and from JSON through a two-entry member table. Each end is a Rational and
 * goes through the Rational converters, so reading reduces both ends to lowest terms.
 */
#include "Shared/TimeRangeJson.h"

#include "Shared/JsonMembers.h"

namespace vexa {

namespace {

constexpr std::tuple kMembers{
    JsonMember{"begin", &TimeRange::begin},
    JsonMember{"end", &TimeRange::end},
};

} // namespace

void to_json(nlohmann::json &j, const TimeRange &value)
{
    writeJsonMembers(j, value, kMembers);
}

void from_json(const nlohmann::json &j, TimeRange &value)
{
    readJsonMembers(j, value, kMembers);
}

} // namespace vexa
