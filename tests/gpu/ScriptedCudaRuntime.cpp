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
    const bool fails = script.copies++ == script.failingCopy;
    if (!fails || script.allocateThenFail) {
        *devicePtr = new char[bytes];
        script.allocated.push_back(*devicePtr);
    }
    return fails ? script.copyFailure : 0;
}

int freeCUDA(void* devicePtr)
{
    scriptedCuda().freed.push_back(devicePtr);
    delete[] static_cast<char*>(devicePtr);
    return 0;
}

int launchApplyEffectKernel(const KernelFrame<const float*, float*>&, const KernelTables<const void*>&,
                            const RenderParams&)
{
    ++scriptedCuda().launches;
    return 0;
}

int kernelImageStatus()
{
    return scriptedCuda().imageStatus;
}

bool isMissingKernelImage(int code)
{
    return code == kNoKernelImageForDevice;
}

int synchronizeCUDA()
{
    return 0;
}

const char* cudaErrorText(int)
{
    return "scripted error";
}
