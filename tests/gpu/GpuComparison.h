#pragma once

#include "GpuLooks.h"

#include <vector>

// Checks a frame graded by the GPU kernel against processPixel of every
// source pixel, channel by channel within the look's tolerance (relative to
// values beyond 1), alpha exactly; padding pixels of the output must still
// hold kPaddingMarker.
void expectFrameMatchesCpu(const std::vector<float>& source, int srcStride, const std::vector<float>& output,
                           int dstStride, int width, int height, const OwnedLook& look, float extraTolerance = 0);
