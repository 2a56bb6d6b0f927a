/*
 * Answers the kernel-launch calls from one shared script, so a test can set up failures in
 * advance. Copies are counted and one chosen copy can fail, allocations and frees are recorded,
 * and a failing launch or image status leaves its code as the last error until takeLastError reads
 * it and resets it to 0.
 */
#include "ScriptedCudaRuntime.h"

#include "sources/gpu/CudaKernelLaunch.h"

ScriptedCudaRuntime& scriptedCuda()
{
    static ScriptedCudaRuntime script;
    return script;
}

int copyHostToDevice(void** devicePtr, const void*, std::size_t bytes)
{
    ScriptedCudaRuntime& script = scriptedCuda();
    // The post-increment compares the copy's index counted from 0, so failingCopy 1 fails the
    // second copy; with -1 no copy ever fails, since copies starts at 0 and only grows.
    const bool fails = script.copies++ == script.failingCopy;
    // Every allocation is recorded in allocated, so a test can check that each one turns up again
    // in freed.
    if (!fails || script.allocateThenFail) {
        *devicePtr = new char[bytes];
        script.allocated.push_back(*devicePtr);
    }
    if (!fails)
        return 0;
    script.lastError = script.copyFailure;
    return script.copyFailure;
}

int freeCUDA(void* devicePtr)
{
    scriptedCuda().freed.push_back(devicePtr);
    delete[] static_cast<char*>(devicePtr);
    return 0;
}

void launchApplyEffectKernel(const KernelFrame<const float*, float*>&, const KernelTables<const void*>&,
                             const RenderParams&)
{
    ScriptedCudaRuntime& script = scriptedCuda();
    ++script.launches;
    if (script.launchFailure != 0)
        script.lastError = script.launchFailure;
}

int takeLastError()
{
    ScriptedCudaRuntime& script = scriptedCuda();
    const int error = script.lastError;
    script.lastError = 0;
    return error;
}

// A nonzero status is both returned and left as the last error.
int kernelImageStatus()
{
    ScriptedCudaRuntime& script = scriptedCuda();
    if (script.imageStatus != 0)
        script.lastError = script.imageStatus;
    return script.imageStatus;
}

int synchronizeCUDA()
{
    return 0;
}

const char* cudaErrorText(int)
{
    return "scripted error";
}
