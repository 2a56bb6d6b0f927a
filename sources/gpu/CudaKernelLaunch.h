#pragma once

#include "sources/RenderParams.h"
#include "sources/gpu/KernelArguments.h"

#include <cstddef>

// The CUDA runtime calls of the CUDA path, compiled by nvcc with the kernel.
// Each returns the runtime's error code, 0 for success.

// cudaMalloc of bytes into *devicePtr, then a copy from host. When the
// allocation succeeded and the copy failed, *devicePtr holds the allocation
// and the caller frees it.
int copyHostToDevice(void **devicePtr, const void *host, std::size_t bytes);

int freeCUDA(void *devicePtr);

// Launches applyEffectKernelTn over the frame's kernelGrid on the default
// stream; the launch's own error.
int launchApplyEffectKernel(const KernelFrame<const float *, float *> &frame, const KernelTables<const void *> &tables,
                            const RenderParams &params);

// Whether the current device can run the kernel: 0 when it can, else the
// runtime's error (no driver, no device, or no code for this device).
int kernelImageStatus();

// Whether an error of kernelImageStatus means that the bundle holds neither
// machine code nor PTX that this device and driver can run, so that no CUDA
// render can ever succeed there.
bool isMissingKernelImage(int code);

// Waits for the device; an error of the kernel shows here.
int synchronizeCUDA();

// The runtime's text for an error code.
const char *cudaErrorText(int code);
