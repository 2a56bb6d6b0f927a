#include "HostKernel.h"

#include "sources/gpu/tintora_cuda.cu"

void runKernelOnHost(const KernelFrame<const float*, float*>& frame, const RenderParams& params)
{
    KernelTables<const void*> tables{};
    forEachKernelUpload<const void*>(params, [&](const void* KernelTables<const void*>::*slot, KernelUpload upload) {
        tables.*slot = upload.host;
        return 0;
    });
    const int columns = (frame.width + 255) / 256 * 256;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < columns; ++x) {
            tnHostThread = {x, y};
            applyEffectKernelOnHost(TN_KERNEL_PARAMETERS(TN_ARGUMENT, TN_COMMA));
        }
}
