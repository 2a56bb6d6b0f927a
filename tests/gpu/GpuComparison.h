#pragma once

#include "GpuLooks.h"

#include <vector>

// Whether a channel of the GPU kernel gives the CPU's value: NaN where the
// CPU gives NaN, the same infinity where it gives one, elsewhere a value
// within tolerance relative to values beyond 1.
bool matchesCpu(float gpu, float cpu, float tolerance);

// Checks a frame graded by the GPU kernel against processPixel of every
// source pixel, channel by channel with matchesCpu within the look's
// tolerance, alpha exactly; padding pixels of the output must still hold
// kPaddingMarker.
void expectFrameMatchesCpu(const std::vector<float>& source, int srcStride, const std::vector<float>& output,
                           int dstStride, int width, int height, const OwnedLook& look, float extraTolerance = 0);

// The oracle frame (rows of width pixels) as half floats with red and blue
// swapped: element 0 of a pixel holds blue, element 2 red.
std::vector<_Float16> swappedHalfFrame(int width, int height);

// Checks a half-float, red–blue swapped output against processPixel of the
// half source: each channel within halfSteps steps of the nearest half to
// the CPU's value.
void expectSwappedHalfFrameMatchesCpu(const std::vector<_Float16>& source, const std::vector<_Float16>& output,
                                      int width, int height, const OwnedLook& look, int halfSteps);
