#pragma once

// The hashing rule of the grading values: a chain that starts with the hash
// of the first member and folds in each further member.

#include <glm/vec3.hpp>

#include <cstdint>
#include <functional>
#include <type_traits>

namespace vexa {

constexpr std::uint64_t combineHashes(std::uint64_t seed, std::uint64_t hash)
{
    return seed ^ (hash + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}

// Zero of either sign hashes to 0 on every standard library.
template <typename T>
std::uint64_t hashOf(const T &value)
{
    if constexpr (std::is_floating_point_v<T>) {
        if (value == 0)
            return 0;
    }
    return std::hash<T>{}(value);
}

std::uint64_t hashOf(const glm::vec3 &value);

template <typename T>
void hash_combine(std::uint64_t &seed, const T &value)
{
    seed = combineHashes(seed, hashOf(value));
}

template <typename First, typename... Rest>
std::uint64_t hashChain(const First &first, const Rest &...rest)
{
    std::uint64_t seed = hashOf(first);
    (hash_combine(seed, rest), ...);
    return seed;
}

} // namespace vexa
