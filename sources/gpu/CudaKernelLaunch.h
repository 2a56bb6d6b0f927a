#pragma once

#include "sources/RenderParams.h"
#include "sources/gpu/KernelArguments.h"

#include <cstddef>

// The CUDA runtime calls of the CUDA path, compiled by nvcc with the kernel.
// Each returns the runtime's error code, 0 for success, unless it says otherwise.

// cudaMalloc of bytes into *devicePtr, then a copy from host. When the
// allocation succeeded and the copy failed, *devicePtr holds the allocation
// and the caller frees it.
int copyHostToDevice(void **devicePtr, const void *host, std::size_t bytes);

int freeCUDA(void *devicePtr);

// Launches applyEffectKernelTn over the frame's kernelGrid on the default
// stream. The launch's error is the runtime's last error afterwards.
void launchApplyEffectKernel(const KernelFrame<const float *, float *> &frame, const KernelTables<const void *> &tables,
                             const RenderParams &params);

// The runtime's last error of this thread, left by any call that failed
// since the last time it was taken; clears it.
int takeLastError();

// Whether the current device can run the kernel: 0 when it can, else the
// runtime's error (no driver, no device, or no code for this device and
// driver: see kernelImageFault).
int kernelImageStatus();

// Waits for the device; an error of the kernel shows here.
int synchronizeCUDA();

// The runtime's text for an error code.
const char *cudaErrorText(int code);
