#include "sources/CudaBackend.h"

#include "ofx/Exceptions.h"
#include "shared/Logger.h"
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

} // namespace

bool RunCudaKernel(int width, int height, const RenderParams &params, const float *src, std::uint32_t srcStride,
                   float *dst, std::uint32_t dstStride, int isHalf, int swapRB)
{
    // A GPU the bundle has no code for (below compute capability 7.5) can
    // never render this: the host may render on the CPU instead.
    if (const int image = kernelImageStatus(); isMissingKernelImage(image)) {
        SPDLOG_LOGGER_ERROR(glLog::GetLogger(),
                            "CUDA render unsupported: no code in the bundle runs on this GPU, which needs compute "
                            "capability 7.5 or newer ({})",
                            cudaErrorText(image));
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
        ok = succeeded(launchApplyEffectKernel(frame, tables, params), "Unable to launch the kernel") &&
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
