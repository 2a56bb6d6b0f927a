#pragma once

#include "sources/RenderParams.h"
#include "sources/gpu/KernelArguments.h"

// The GPU kernel compiled as host C++, launched over the CUDA back-end's
// kernelGrid: one call per work item, the items of a partial last block past
// the frame's width included. The block's own tables and images
// stand in for device copies.
void runKernelOnHost(const KernelFrame<const float*, float*>& frame, const RenderParams& params);

// The kernel's LogC3 decode of one value.
float kernelLogC3Decode(float y);
