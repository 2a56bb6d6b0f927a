#pragma once

// Why the bundle's CUDA code can never run on the current device and
// driver, read from the runtime's answer when asked about the kernel.
enum class KernelImageFault
{
    // The kernel can run, or the answer says nothing about its code (no
    // driver, no device): the render runs and reports what fails.
    none,
    // The device is below every architecture the bundle carries code for.
    noCodeForDevice,
    // The driver predates the PTX version of the bundle's PTX.
    driverTooOldForPtx,
    // The driver cannot compile PTX: no compiler, compiling turned off, or
    // the PTX refused.
    ptxNotCompiled,
};

// The CUDA runtime's error numbers for these faults (values of cudaError_t,
// checked against the runtime's header where nvcc builds the kernel).
namespace cudaCode {
inline constexpr int noKernelImageForDevice = 209;
inline constexpr int invalidPtx = 218;
inline constexpr int jitCompilerNotFound = 221;
inline constexpr int unsupportedPtxVersion = 222;
inline constexpr int jitCompilationDisabled = 223;
} // namespace cudaCode

KernelImageFault kernelImageFault(int code);
