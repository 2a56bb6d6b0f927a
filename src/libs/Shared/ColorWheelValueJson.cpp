/*
 * Writes a wheel's channels and master to JSON and reads them back into an existing wheel, whose
 * mode is kept.
 */
#include "Shared/ColorWheelValueJson.h"

#include "Shared/JsonAdapters.h"

namespace vexa {

void to_json(nlohmann::json &j, const ColorWheelValue &value)
{
    j = {{"rgb", glm::vec3(value.red(), value.green(), value.blue())}, {"master", value.master()}};
}

void from_json(const nlohmann::json &j, ColorWheelValue &value)
{
    const auto rgb = j.at("rgb").get<glm::vec3>();
    const auto master = j.at("master").get<float>();
    // set() resets the master to the channel midpoint, so setMaster must come after it.
    value.set(rgb);
    value.setMaster(master);
}

} // namespace vexa
