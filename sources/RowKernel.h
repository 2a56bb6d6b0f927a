#pragma once

#include "sources/PixelKernel.h"
#include "sources/RenderParams.h"

// The ways a render grades a row of pixels: the scalar gradeRow, or the
// batched kernel built for one instruction set.
enum class RowKernel
{
    Scalar,
    Sse41,
    Avx2,
    Avx512,
};

inline constexpr RowKernel kRowKernels[] = {RowKernel::Scalar, RowKernel::Sse41, RowKernel::Avx2, RowKernel::Avx512};

// gradeRow's signature.
using RowGrader = void (*)(const float* source, float* output, int count, const RenderParams& params,
                           const KernelConstants& constants, int x, int y, int width, bool noOverlay);

const char* rowKernelName(RowKernel kernel);

// Whether this CPU, and the system's saving of its registers, runs the
// kernel's instructions.
bool cpuRuns(RowKernel kernel);

// The fastest kernel cpuRuns allows.
RowKernel fastestRowKernel();

// The row function of kernel for the block: gradeRow itself for the scalar
// kernel, and also when one of the block's 3D tables holds more entries than
// the batched kernel's 32-bit lattice offsets reach. Null when no kernel
// takes the block's tables (kernelsTakeTables).
RowGrader rowGrader(RowKernel kernel, const RenderParams& params);
