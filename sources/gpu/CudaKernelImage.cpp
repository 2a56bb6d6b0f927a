/*
 * Sorts a CUDA runtime error code into the kernel-image fault it reveals; 0 and every unlisted
 * code map to none.
 */
#include "sources/gpu/CudaKernelImage.h"

KernelImageFault kernelImageFault(int code)
{
    switch (code) {
    case cudaCode::noKernelImageForDevice:
        return KernelImageFault::noCodeForDevice;
    case cudaCode::unsupportedPtxVersion:
        return KernelImageFault::driverTooOldForPtx;
    case cudaCode::invalidPtx:
    case cudaCode::jitCompilerNotFound:
    case cudaCode::jitCompilationDisabled:
        return KernelImageFault::ptxNotCompiled;
    default:
        return KernelImageFault::none;
    }
}
