#pragma once

#include <vector>

// A stand-in for the CUDA runtime calls of sources/gpu/CudaKernelLaunch.h,
// linked in their place so that RunCudaKernel runs on a machine without a
// GPU: each call does what the script says and is counted. As in the
// runtime, a call that fails leaves its error as the thread's last error
// until takeLastError takes it.
struct ScriptedCudaRuntime
{
    // What kernelImageStatus answers.
    int imageStatus = 0;
    // The copy (counted from 0) that fails with copyFailure, or -1 for none;
    // with allocateThenFail its allocation succeeds first, as when the copy
    // itself fails.
    int failingCopy = -1;
    int copyFailure = 2;
    bool allocateThenFail = false;
    // The error each launch leaves, 0 for none.
    int launchFailure = 0;

    int copies = 0;
    int launches = 0;
    int lastError = 0;
    std::vector<void*> allocated;
    std::vector<void*> freed;
};

// The script the stand-in follows, reset by each test.
ScriptedCudaRuntime& scriptedCuda();

// The runtime's "CUDA driver version is insufficient for CUDA runtime
// version", which says nothing about the bundle's code.
inline constexpr int kInsufficientDriver = 35;
