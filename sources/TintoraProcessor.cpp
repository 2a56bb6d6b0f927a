#include "sources/TintoraProcessor.h"

#include "Spdlog/Format.h"
#include "shared/BundleResources.h"
#include "shared/LutLimits.h"
#include "sources/CudaBackend.h"
#include "sources/GpuFrame.h"
#include "sources/OpenCLBackend.h"

#include <algorithm>

namespace TintoraBeta2 {

namespace {

// Sets count RGBA float pixels to transparent black.
void clearPixels(float *pixels, int count)
{
    std::fill(pixels, pixels + 4 * count, 0.0f);
}

} // namespace

TintoraProcessor::TintoraProcessor(OfxImageEffectHandle effect) : ImageProcessor(effect) {}

void TintoraProcessor::preProcess()
{
    // A table no kernel can sample fails every path alike: the GPU kernel
    // places values on a 1D table as the CPU kernels do.
    if (!kernelsTakeTables(renderParams))
        failWithFatalStatus(fmt::format("The contrast LUT holds {} entries; the kernels sample at most {}",
                                        renderParams.contrastLutDim, kMaxLut1DSize));
    // Per-frame values of the block, derived once instead of per pixel.
    constants_ = kernelConstants(renderParams);
    gradeRow_ = rowGrader(rowKernel_, renderParams);
}

// The GPU paths grade the whole source-sized frame in one launch; the host's
// image handles arrive in the pixel-data pointers.
void TintoraProcessor::processImagesOpenCL()
{
    const GpuFrame frame = gpuFrame(*srcImg, *dstImg_);
    if (!RunOpenCLKernel(pOpenCLCmdQ_, frame.width, frame.height, renderParams,
                         static_cast<const float *>(srcImg->getPixelData()), frame.srcStride,
                         static_cast<float *>(dstImg_->getPixelData()), frame.dstStride, 0, 0))
        failGpuRender("OpenCL");
}

void TintoraProcessor::processImagesCuda()
{
    const GpuFrame frame = gpuFrame(*srcImg, *dstImg_);
    if (!RunCudaKernel(frame.width, frame.height, renderParams, static_cast<const float *>(srcImg->getPixelData()),
                       frame.srcStride, static_cast<float *>(dstImg_->getPixelData()), frame.dstStride, 0, 0))
        failGpuRender("CUDA");
}

void TintoraProcessor::multiThreadProcessImages(const OfxRectI &window)
{
    const OfxRectI &source = srcImg->getBounds();
    const int width = source.x2 - source.x1;
    // The window's columns that have a source pixel; the others are cleared.
    const int first = std::clamp(source.x1, window.x1, window.x2);
    const int last = std::clamp(source.x2, first, window.x2);
    for (int y = window.y1; y < window.y2; ++y) {
        if (abort())
            return;
        auto *out = static_cast<float *>(dstImg_->getPixelAddress(window.x1, y));
        const auto *in = first < last ? static_cast<const float *>(srcImg->getPixelAddress(first, y)) : nullptr;
        if (!in) {
            clearPixels(out, window.x2 - window.x1);
            continue;
        }
        clearPixels(out, first - window.x1);
        // The test and guide images are frame-sized and start at the
        // source's origin, wherever the host puts that origin.
        gradeRow_(in, out + 4 * (first - window.x1), last - first, renderParams, constants_, first - source.x1,
                 y - source.y1, width, false);
        clearPixels(out + 4 * (last - window.x1), window.x2 - last);
    }
}

} // namespace TintoraBeta2
