#pragma once

#include <cstdint>
#include <vector>

// Length of the key that scrambles the bundle archive.
inline constexpr std::size_t kArchiveKeySize = 144;

// Assembles the bundle archive key from its build-time fragments. The key is
// a secret of the build: never print or log it.
std::vector<std::uint8_t> archiveKey();
