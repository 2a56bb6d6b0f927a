#pragma once

// What a look document is meant for. Only the numbers travel in the file;
// a document of intent Lut that carries a LUT is a LUT look.

#include <cstdint>
#include <optional>
#include <type_traits>

namespace vexa {

enum class X01DocIntent : std::int32_t {
    Grade = 0,
    Transform = 1,
    Lut = 2,
    Reference = 3,
};

template <typename Enum>
std::optional<Enum> from_underlying(std::underlying_type_t<Enum> value);

// Present for 0 to 3 only.
template <>
std::optional<X01DocIntent> from_underlying<X01DocIntent>(std::int32_t value);

} // namespace vexa
