#pragma once

#include <cstdint>

// The most entries a 1D LUT may hold, wherever one comes from or goes to: the
// .cube and look-document readers refuse larger ones and the kernels are
// handed none. The kernels place a value on the table at (n − 1)·v in single
// precision, which reaches the last entry exactly, never one past it, only
// while n − 1 is a float without rounding.
inline constexpr std::uint32_t kMaxLut1DSize = 65536;
static_assert(kMaxLut1DSize - 1 <= (std::uint32_t{1} << 24), "n - 1 must convert to float exactly");
