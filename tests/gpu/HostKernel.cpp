/*
 * Runs the kernel source compiled as host code. runKernelOnHost first fills a KernelTables with
 * host pointers taken from the block through forEachKernelUpload. It then calls the kernel once
 * for each work item of kernelGrid, setting tnHostThread to the item's column and row before each
 * call.
 */
#include "HostKernel.h"

#include "sources/gpu/KernelGrid.h"

#include "sources/gpu/tintora_cuda.cu"

void runKernelOnHost(const KernelFrame<const float*, float*>& frame, const RenderParams& params)
{
    KernelTables<const void*> tables{};
    forEachKernelUpload<const void*>(params, [&](const void* KernelTables<const void*>::*slot, KernelUpload upload) {
        tables.*slot = upload.host;
        return 0;
    });
    const KernelGrid grid = kernelGrid(frame.width, frame.height);
    for (int row = 0; row < grid.rows; ++row)
        for (int block = 0; block < grid.blocks; ++block)
            for (int thread = 0; thread < grid.threads; ++thread) {
                tnHostThread = {block * grid.threads + thread, row};
                applyEffectKernelOnHost(TN_KERNEL_PARAMETERS(TN_ARGUMENT, TN_COMMA));
            }
}

float kernelLogC3Decode(float y)
{
    return logC3Decode(y);
}
