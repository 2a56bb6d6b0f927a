#pragma once

// The hashing rule of the grading values and look documents as it is
// documented, written out here apart from the code: a test that compared the
// code with its own helpers could not see the constant or the order change.

#include <cstdint>
#include <initializer_list>

namespace hashrule {

constexpr std::uint64_t combine(std::uint64_t seed, std::uint64_t hash)
{
    return seed ^ (hash + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}

// The first hash is the seed; each further one is combined in turn.
constexpr std::uint64_t chain(std::initializer_list<std::uint64_t> hashes)
{
    std::uint64_t seed = *hashes.begin();
    for (auto it = hashes.begin() + 1; it != hashes.end(); ++it)
        seed = combine(seed, *it);
    return seed;
}

} // namespace hashrule
