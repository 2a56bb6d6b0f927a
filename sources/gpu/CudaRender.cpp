#include "sources/CudaBackend.h"

#include "ofx/Exceptions.h"
#include "shared/Logger.h"
#include "sources/gpu/CudaKernelImage.h"
#include "sources/gpu/CudaKernelLaunch.h"

#include <vector>

namespace {

// Logs a failed runtime call; true when it succeeded.
bool succeeded(int code, const char *what)
{
    if (code == 0)
        return true;
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "CUDA Error: {} {} ({})", code, what, cudaErrorText(code));
    return false;
}

// Why no CUDA render can ever succeed on this device and driver, or null
// when the render may run.
const char *unsupportedReason(KernelImageFault fault)
{
    switch (fault) {
    case KernelImageFault::noCodeForDevice:
        return "no code in the bundle runs on this GPU, which needs compute capability 7.5 or newer";
    case KernelImageFault::driverTooOldForPtx:
        return "this GPU needs the bundle's PTX compiled by the CUDA driver, and the installed CUDA driver is too "
               "old for that PTX version: a newer driver is needed";
    case KernelImageFault::ptxNotCompiled:
        return "this GPU needs the bundle's PTX compiled by the CUDA driver, and the CUDA driver cannot compile it";
    case KernelImageFault::none:
        break;
    }
    return nullptr;
}

} // namespace

bool RunCudaKernel(int width, int height, const RenderParams &params, const float *src, std::uint32_t srcStride,
                   float *dst, std::uint32_t dstStride, int isHalf, int swapRB)
{
    // A GPU the bundle has no code for, or a driver that cannot turn the
    // bundle's PTX into code for it, can never render this: the host may
    // render on the CPU instead.
    const int image = kernelImageStatus();
    if (const char *reason = unsupportedReason(kernelImageFault(image))) {
        SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "CUDA render unsupported: {} ({})", reason, cudaErrorText(image));
        OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
    }
    KernelTables<const void *> tables{};
    std::vector<void *> copies;
    bool ok = forEachKernelUpload<const void *>(params, [&](const void *KernelTables<const void *>::*slot,
                                                            KernelUpload upload) {
                  void *copy = nullptr;
                  const int code = copyHostToDevice(&copy, upload.host, upload.bytes);
                  if (copy)
                      copies.push_back(copy);
                  tables.*slot = copy;
                  return succeeded(code, "Unable to copy a table or image to the device") ? 0 : 1;
              }) == 0;
    // An empty frame has nothing to grade.
    if (ok && width > 0 && height > 0) {
        const KernelFrame<const float *, float *> frame{src, srcStride, width, height, isHalf, swapRB, 0, dst,
                                                        dstStride};
        // The launch's error is the runtime's last one: what an earlier call
        // left there (a copy that failed in an earlier frame) is not this
        // launch's.
        takeLastError();
        launchApplyEffectKernel(frame, tables, params);
        ok = succeeded(takeLastError(), "Unable to launch the kernel") &&
             succeeded(synchronizeCUDA(), "The kernel failed");
    }
    for (void *copy : copies)
        succeeded(freeCUDA(copy), "Unable to free a device copy");
    return ok;
}

bool cudaRenderBuilt()
{
    return true;
}
