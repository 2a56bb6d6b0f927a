#pragma once

#include "sources/RenderParams.h"
#include "sources/gpu/KernelArguments.h"

// The GPU kernel compiled as host C++, launched the way the CUDA back-end
// launches it: one call per work item of blocks of 256 along a row, the
// items past the frame's width included. The block's own tables and images
// stand in for device copies.
void runKernelOnHost(const KernelFrame<const float*, float*>& frame, const RenderParams& params);
