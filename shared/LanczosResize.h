#pragma once

#include <cstdint>

// Resizes an 8-bit RGBA image with a separable Lanczos filter of order 3.
// Each axis maps its target pixel centres (x + 0.5) onto the source by the
// scale source size / target size; when shrinking, the filter widens by the
// scale so that every source pixel contributes. Weights that would fall
// outside the image are left out and the rest renormalised. Results are
// rounded and clamped to 0..255, into target's targetWidth · targetHeight ·
// 4 bytes. Both sizes must be above 0.
void resizeLanczos3(const std::uint8_t *source, std::uint32_t sourceWidth, std::uint32_t sourceHeight,
                    std::uint8_t *target, std::uint32_t targetWidth, std::uint32_t targetHeight);
