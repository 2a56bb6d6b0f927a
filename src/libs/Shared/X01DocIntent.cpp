/*
 * Maps a stored integer to X01DocIntent, rejecting anything outside the four enumerators.
 */
#include "Shared/X01DocIntent.h"

namespace vexa {

template <>
std::optional<X01DocIntent> from_underlying<X01DocIntent>(std::int32_t value)
{
    if (value < 0 || value > 3)
        return std::nullopt;
    return X01DocIntent(value);
}

} // namespace vexa
