/*
 * Hashes a vec3 by chaining its x, y and z components in that order.
 */
#include "Shared/HashCombine.h"

namespace vexa {

std::uint64_t hashOf(const glm::vec3 &value)
{
    return hashChain(value.x, value.y, value.z);
}

} // namespace vexa
