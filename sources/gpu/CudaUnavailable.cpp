#include "sources/CudaBackend.h"

#include "shared/Logger.h"

// This build was made without nvcc: no CUDA path, and the effect does not
// offer one to hosts.

bool RunCudaKernel(int, int, const RenderParams &, const float *, std::uint32_t, float *, std::uint32_t, int, int)
{
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "CUDA Error: this build has no CUDA support");
    return false;
}

bool cudaRenderBuilt()
{
    return false;
}
