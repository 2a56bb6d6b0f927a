#pragma once

// JSON forms of the standard and GLM types the grading values are made of.
// They are specialisations of the JSON library's serializer, so that its
// conversions find them wherever this header is seen; every file that turns
// one of these types into JSON or back must include it.

#include "Shared/JsonNumbers.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

namespace vexa {

// Array of three-number arrays, in list order.
void to_json(nlohmann::json &j, const std::vector<glm::vec3> &list);
// Anything but an array raises the library's type error (302); the list is
// replaced only once every element has been read.
void from_json(const nlohmann::json &j, std::vector<glm::vec3> &list);

// Indexed access refuses a value that is not an array (type error 305) but
// does not check the index; checked access refuses an array too short to
// hold the component (out-of-range 401) instead of reading past its end.
inline const nlohmann::json &vectorComponent(const nlohmann::json &j, std::size_t index)
{
    return j.is_array() ? j.at(index) : j[index];
}

} // namespace vexa

namespace nlohmann {

// An array of the components; reading takes the first components of an
// array (numbers, or booleans as 0 or 1) and ignores the rest. A vector is
// replaced only once all its components have been read.
template <glm::length_t Length>
    requires(Length == 3 || Length == 4)
struct adl_serializer<glm::vec<Length, float, glm::defaultp>> {
    using Vector = glm::vec<Length, float, glm::defaultp>;

    static void to_json(json &j, const Vector &vector)
    {
        j = json::array();
        for (glm::length_t i = 0; i < Length; ++i)
            j.push_back(vector[i]);
    }

    static void from_json(const json &j, Vector &vector)
    {
        Vector read;
        for (glm::length_t i = 0; i < Length; ++i)
            read[i] = vexa::vectorComponent(j, std::size_t(i)).template get<float>();
        vector = read;
    }
};

template <>
struct adl_serializer<std::vector<glm::vec3>> {
    static void to_json(json &j, const std::vector<glm::vec3> &list) { vexa::to_json(j, list); }
    static void from_json(const json &j, std::vector<glm::vec3> &list) { vexa::from_json(j, list); }
};

// The base64 text of the bytes.
template <>
struct adl_serializer<std::vector<std::uint8_t>> {
    static void to_json(json &j, const std::vector<std::uint8_t> &bytes);
    static void from_json(const json &j, std::vector<std::uint8_t> &bytes);
};

// The path's native text.
template <>
struct adl_serializer<std::filesystem::path> {
    static void to_json(json &j, const std::filesystem::path &path);
    static void from_json(const json &j, std::filesystem::path &path);
};

// Null when empty. A present value is read into a fresh default value and
// stored only once read, so a failed read leaves the optional as it was.
template <typename T>
struct adl_serializer<std::optional<T>> {
    static void to_json(json &j, const std::optional<T> &value)
    {
        if (value)
            j = *value;
        else
            j = nullptr;
    }

    static void from_json(const json &j, std::optional<T> &value)
    {
        if (j.is_null()) {
            value.reset();
            return;
        }
        T fresh{};
        if constexpr (std::integral<T> && !std::same_as<T, bool>)
            fresh = vexa::narrowJsonNumber<T>(j);
        else
            j.get_to(fresh);
        value = std::move(fresh);
    }
};

} // namespace nlohmann
