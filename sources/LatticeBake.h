#pragma once

#include "sources/PluginParams.h"

#include <vector>

// Smallest and largest lattice a look can be baked into; larger edges would
// take memory and time without bound.
inline constexpr int kMinLatticeSize = 2;
inline constexpr int kMaxLatticeSize = 256;

// The look of a snapshot evaluated on a regular size × size × size lattice
// of input colours from (0, 0, 0) to (1, 1, 1): 3·size³ floats, the graded
// red, green and blue of each point, red index varying fastest, then green,
// then blue (the order of a .cube file). Test images and the zone guide never
// take part. size must lie in kMinLatticeSize..kMaxLatticeSize.
std::vector<float> bakeLook(const PluginParams& params, int size);
