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

int launchApplyEffectKernel(const KernelFrame<const float *, float *> &frame, const KernelTables<const void *> &tables,
                            const RenderParams &params)
{
    const KernelGrid shape = kernelGrid(frame.width, frame.height);
    const dim3 grid(shape.blocks, shape.rows, 1);
    const dim3 block(shape.threads, 1, 1);
    applyEffectKernelTn<<<grid, block, 0, 0>>>(TN_KERNEL_PARAMETERS(TN_ARGUMENT, TN_COMMA));
    return cudaGetLastError();
}

int kernelImageStatus()
{
    cudaFuncAttributes attributes;
    return cudaFuncGetAttributes(&attributes, applyEffectKernelTn);
}

bool isMissingKernelImage(int code)
{
    return code == cudaErrorNoKernelImageForDevice || code == cudaErrorUnsupportedPtxVersion;
}

int synchronizeCUDA()
{
    return cudaDeviceSynchronize();
}

const char *cudaErrorText(int code)
{
    return cudaGetErrorString(static_cast<cudaError_t>(code));
}
