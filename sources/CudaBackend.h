#pragma once

#include "sources/RenderParams.h"

#include <cstdint>

// Grades a frame with CUDA on the default stream: src and dst are the
// host's device buffers, strides row lengths in pixels. Uploads the block's
// tables and images, launches, waits for the device and frees the copies.
// False, with the reason logged, when an upload, the launch or the kernel
// failed, or when this build has no CUDA. Raises kOfxStatErrUnsupported, with
// one log line naming the GPU or the driver, when the bundle holds no code
// the device can run or the driver cannot compile its PTX.
bool RunCudaKernel(int width, int height, const RenderParams &params, const float *src, std::uint32_t srcStride,
                   float *dst, std::uint32_t dstStride, int isHalf, int swapRB);

// Whether this build carries the CUDA path at all.
bool cudaRenderBuilt();
