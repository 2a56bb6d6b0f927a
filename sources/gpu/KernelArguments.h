#pragma once

#include "sources/RenderParams.h"

#include <cstddef>
#include <cstdint>

// What the GPU back-ends hand the kernel besides the RenderParams block, in
// the names that the kernel's parameter list (TN_KERNEL_PARAMETERS in
// shared/lut_cuda.h) reads: `frame` for the images, `tables` for the device
// copies of the block's tables and images.

// The source and output images of one launch. Strides are row lengths in
// pixels; the back-ends always pass 0 for the flags.
template <typename Source, typename Destination> struct KernelFrame
{
    Source src;
    std::uint32_t srcStride;
    std::int32_t width;
    std::int32_t height;
    std::int32_t isHalf;
    std::int32_t swapRB;
    std::int32_t convertTo8Bit;
    Destination dst;
    std::uint32_t dstStride;
};

// The device copy of each table and image of a block; a null handle where
// the block has none.
template <typename Buffer> struct KernelTables
{
    Buffer idtLut;
    Buffer contrastLut;
    Buffer negativeLut;
    Buffer printLut;
    Buffer outputLut;
    Buffer gamutLutR;
    Buffer gamutLutG;
    Buffer gamutLutB;
    Buffer postProcessLut;
    Buffer zonesLut;
    Buffer testImage;
    Buffer guideImage;
};

// One table or image of a block that a back-end copies to the device.
struct KernelUpload
{
    const void* host;
    std::size_t bytes;
};

// Calls upload(slot, KernelUpload) for every table and image of the block
// whose pointer is not null and whose size is not 0, in upload order, slot being the member of
// KernelTables that receives the copy. Stops at, and returns, the first
// result that is not 0.
template <typename Buffer, typename Upload> int forEachKernelUpload(const RenderParams& params, Upload upload)
{
    const auto cube = [](std::uint32_t n) { return 12 * std::size_t(n) * n * n; };
    using Slot = Buffer KernelTables<Buffer>::*;
    const struct
    {
        Slot slot;
        const void* host;
        std::size_t bytes;
    } uploads[] = {
        {&KernelTables<Buffer>::idtLut, params.idtLut, cube(params.idtLutDim)},
        {&KernelTables<Buffer>::contrastLut, params.contrastLut, 12 * std::size_t(params.contrastLutDim)},
        {&KernelTables<Buffer>::negativeLut, params.negativeLut, cube(params.negativeLutDim)},
        {&KernelTables<Buffer>::printLut, params.printLut, cube(params.printLutDim)},
        {&KernelTables<Buffer>::outputLut, params.outputLut, cube(params.outputLutDim)},
        {&KernelTables<Buffer>::gamutLutR, params.gamutLutR, cube(params.gamutLutRDim)},
        {&KernelTables<Buffer>::gamutLutG, params.gamutLutG, cube(params.gamutLutGDim)},
        {&KernelTables<Buffer>::gamutLutB, params.gamutLutB, cube(params.gamutLutBDim)},
        {&KernelTables<Buffer>::postProcessLut, params.postProcessLut, cube(params.postProcessLutDim)},
        {&KernelTables<Buffer>::zonesLut, params.zonesLut, cube(params.zonesLutDim)},
        {&KernelTables<Buffer>::testImage, params.testImage, params.testImageSize},
        {&KernelTables<Buffer>::guideImage, params.guideImage, params.guideImageSize},
    };
    for (const auto& entry : uploads)
        if (entry.host && entry.bytes != 0)
            if (const int status = upload(entry.slot, KernelUpload{entry.host, entry.bytes}); status != 0)
                return status;
    return 0;
}
