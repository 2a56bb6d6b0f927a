#pragma once

// Inputs shared by the compression tests.

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace compression_test {

// Text-like bytes with much repetition, so that every kind shrinks them.
inline std::vector<std::uint8_t> compressibleBytes(std::size_t size)
{
    const std::string phrase = "lift 0.125 gamma 1.04 gain 0.98 saturation 1.1; ";
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(phrase[i % phrase.size()] + (i / 4096) % 3);
    return bytes;
}

inline std::vector<std::uint8_t> randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto &byte : bytes)
        byte = std::uint8_t(random());
    return bytes;
}

} // namespace compression_test
