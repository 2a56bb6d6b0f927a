#include "sources/gpu/CudaKernelImage.h"
#include "sources/gpu/CudaKernelLaunch.h"
#include "sources/gpu/KernelGrid.h"

#include "sources/gpu/tintora_cuda.cu"

#include <cuda_runtime.h>

int copyHostToDevice(void **devicePtr, const void *host, std::size_t bytes)
{
    const cudaError_t allocated = cudaMalloc(devicePtr, bytes);
    if (allocated != cudaSuccess)
        return allocated;
    return cudaMemcpy(*devicePtr, host, bytes, cudaMemcpyHostToDevice);
}

int freeCUDA(void *devicePtr)
{
    return cudaFree(devicePtr);
}

static_assert(cudaCode::noKernelImageForDevice == cudaErrorNoKernelImageForDevice);
static_assert(cudaCode::invalidPtx == cudaErrorInvalidPtx);
static_assert(cudaCode::jitCompilerNotFound == cudaErrorJitCompilerNotFound);
static_assert(cudaCode::unsupportedPtxVersion == cudaErrorUnsupportedPtxVersion);
static_assert(cudaCode::jitCompilationDisabled == cudaErrorJitCompilationDisabled);

void launchApplyEffectKernel(const KernelFrame<const float *, float *> &frame, const KernelTables<const void *> &tables,
                             const RenderParams &params)
{
    const KernelGrid shape = kernelGrid(frame.width, frame.height);
    const dim3 grid(shape.blocks, shape.rows, 1);
    const dim3 block(shape.threads, 1, 1);
    applyEffectKernelTn<<<grid, block, 0, 0>>>(TN_KERNEL_PARAMETERS(TN_ARGUMENT, TN_COMMA));
}

int takeLastError()
{
    return cudaGetLastError();
}

int kernelImageStatus()
{
    cudaFuncAttributes attributes;
    return cudaFuncGetAttributes(&attributes, applyEffectKernelTn);
}

int synchronizeCUDA()
{
    return cudaDeviceSynchronize();
}

const char *cudaErrorText(int code)
{
    return cudaGetErrorString(static_cast<cudaError_t>(code));
}
