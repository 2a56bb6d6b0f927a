#pragma once

// The 32-bit little-endian size fields of the LZ4 framings and the bundle
// archive.

#include <cstdint>
#include <span>
#include <vector>

namespace vexa {

inline std::uint32_t readU32LE(std::span<const std::uint8_t, 4> bytes)
{
    return std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
           std::uint32_t(bytes[3]) << 24;
}

inline void writeU32LE(std::uint8_t *destination, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        destination[i] = std::uint8_t(value >> (8 * i));
}

inline void appendU32LE(std::vector<std::uint8_t> &out, std::uint32_t value)
{
    out.resize(out.size() + 4);
    writeU32LE(out.data() + out.size() - 4, value);
}

} // namespace vexa
