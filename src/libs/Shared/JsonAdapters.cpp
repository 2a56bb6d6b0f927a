/*
 * Gives JSON forms to vec3 lists, byte vectors and paths: bytes become base64 text, paths become
 * their native text, and each reader replaces its target only once the read succeeds.
 */
#include "Shared/JsonAdapters.h"

#include "Util/Base64.h"
#include "Util/PathHelpers.h"

#include <string>

namespace vexa {

void to_json(nlohmann::json &j, const std::vector<glm::vec3> &list)
{
    j = nlohmann::json::array();
    for (const glm::vec3 &vector : list)
        j.push_back(vector);
}

void from_json(const nlohmann::json &j, std::vector<glm::vec3> &list)
{
    // Raises the same type error, with code 302, that the library raises for a non-array.
    if (!j.is_array())
        throw nlohmann::json::type_error::create(302, std::string("type must be array, but is ") + j.type_name(),
                                                 &j);
    // Reading into a local list leaves the target untouched if any element throws.
    std::vector<glm::vec3> read;
    read.reserve(j.size());
    for (const nlohmann::json &element : j)
        read.push_back(element.get<glm::vec3>());
    list = std::move(read);
}

} // namespace vexa

namespace nlohmann {

void adl_serializer<std::vector<std::uint8_t>>::to_json(json &j, const std::vector<std::uint8_t> &bytes)
{
    j = vexa::base64encode(bytes);
}

void adl_serializer<std::vector<std::uint8_t>>::from_json(const json &j, std::vector<std::uint8_t> &bytes)
{
    // get<std::string> throws the library's type error for anything that is not a string.
    bytes = vexa::base64decode(j.get<std::string>());
}

void adl_serializer<std::filesystem::path>::to_json(json &j, const std::filesystem::path &path)
{
    j = vexa::to_string(path);
}

void adl_serializer<std::filesystem::path>::from_json(const json &j, std::filesystem::path &path)
{
    path = std::filesystem::path(j.get<std::string>());
}

} // namespace nlohmann
