#pragma once

#include "sources/PixelKernel.h"

// gradeRow built for one instruction set each, one register of pixels at a
// time. Each is defined in a unit compiled for its instruction set: calling
// one on a CPU without it is an illegal instruction.
void gradeRowSse41(const float* source, float* output, int count, const RenderParams& params,
                   const KernelConstants& constants, int x, int y, int width, bool noOverlay);
void gradeRowAvx2(const float* source, float* output, int count, const RenderParams& params,
                  const KernelConstants& constants, int x, int y, int width, bool noOverlay);
void gradeRowAvx512(const float* source, float* output, int count, const RenderParams& params,
                    const KernelConstants& constants, int x, int y, int width, bool noOverlay);
