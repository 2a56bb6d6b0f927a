/*
 * Runs one render window for an effect. Setters load the destination image, the window and the GPU
 * flags; process() then checks the window, calls preProcess, runs the first enabled GPU path
 * (OpenCL, then CUDA, then Metal) or else splits the rows into bands across the host's threads,
 * and ends with postProcess. Each CPU band reaches multiThreadProcessImages with its own rows.
 */
#include "ofx/ImageProcessor.h"

#include "ofx/Exceptions.h"
#include "ofx/Log.h"
#include "ofx/Suites.h"

#include <algorithm>
#include <cstdint>

namespace OFX {

ImageProcessor::ImageProcessor(OfxImageEffectHandle effect) : effect_(effect) {}

void ImageProcessor::setGPURenderArgs(const RenderArguments &args)
{
    isEnabledOpenCLRender_ = args.isEnabledOpenCLRender;
    isEnabledCudaRender_ = args.isEnabledCudaRender;
    isEnabledMetalRender_ = args.isEnabledMetalRender;
    // A queue or stream pointer is kept only for an enabled path, so a disabled path is left with
    // null.
    pOpenCLCmdQ_ = isEnabledOpenCLRender_ ? args.pOpenCLCmdQ : nullptr;
    pCudaStream_ = isEnabledCudaRender_ ? args.pCudaStream : nullptr;
    pMetalCmdQ_ = isEnabledMetalRender_ ? args.pMetalCmdQ : nullptr;
}

// A GPU path a processor does not implement must not leave the host's frame
// untouched as if it had rendered.
void ImageProcessor::processImagesOpenCL()
{
    throwSuiteStatusException(kOfxStatErrUnsupported);
}

void ImageProcessor::processImagesCuda()
{
    throwSuiteStatusException(kOfxStatErrUnsupported);
}

void ImageProcessor::processImagesMetal()
{
    Log::print("processImagesMetal not implemented");
    throwSuiteStatusException(kOfxStatErrUnsupported);
}

bool ImageProcessor::abort() const
{
    return Private::gEffectSuite->abort(effect_) != 0;
}

unsigned ImageProcessor::bandCount(const OfxRectI &window, unsigned cpus)
{
    // Example: a 1920x1080 window gives 1920*1080/4096 = 506 bands by pixels, so 8 CPUs yield 8
    // bands; a 100x20 window gives 2000/4096 = 0, which is raised to 1.
    const std::int64_t width = std::min<std::int64_t>(std::int64_t(window.x2) - window.x1, 4096);
    const std::int64_t height = std::int64_t(window.y2) - window.y1;
    const std::int64_t byPixels = width * height / 4096;
    return static_cast<unsigned>(std::max<std::int64_t>(1, std::min<std::int64_t>(cpus, byPixels)));
}

OfxRectI ImageProcessor::band(const OfxRectI &window, unsigned i, unsigned n)
{
    // The count comes back from the host's thread function: a broken host
    // may say 0.
    if (n == 0)
        return OfxRectI{window.x1, window.y1, window.x2, window.y1};
    const std::int64_t height = std::int64_t(window.y2) - window.y1;
    // Rows per band round up: a height of 10 in 4 bands gives 3 rows each, covering 0-3, 3-6, 6-9
    // and 9-10; in 6 bands of 2 rows the last one starts at 10 and is empty.
    const std::int64_t rows = (height + n - 1) / n;
    const std::int64_t first = std::min<std::int64_t>(std::int64_t(i) * rows, height);
    const std::int64_t last = std::min<std::int64_t>((std::int64_t(i) + 1) * rows, height);
    return OfxRectI{window.x1, static_cast<int>(window.y1 + first), window.x2, static_cast<int>(window.y1 + last)};
}

void ImageProcessor::multiThreadFunction(unsigned threadIndex, unsigned threadMax)
{
    const OfxRectI window = band(renderWindow_, threadIndex, threadMax);
    // Skips the empty bands that band() returns when the host runs more threads than there are
    // rows to share.
    if (window.y1 < window.y2)
        multiThreadProcessImages(window);
}

void ImageProcessor::process()
{
    const OfxRectI &w = renderWindow_;
    if (w.x1 >= w.x2 || w.y1 >= w.y2)
        return;
    if (dstImg_) {
        const OfxRectI &b = dstImg_->getBounds();
        // The window must lie inside the destination's bounds; otherwise nothing is rendered and
        // nothing is raised.
        if (w.x1 < b.x1 || w.y1 < b.y1 || w.x2 > b.x2 || w.y2 > b.y2)
            return;
    }
    preProcess();
    // Only the first enabled path runs; an exception from it propagates and skips postProcess.
    if (isEnabledOpenCLRender_) {
        Log::print("processing via OpenCL");
        processImagesOpenCL();
    } else if (isEnabledCudaRender_) {
        Log::print("processing via CUDA");
        processImagesCuda();
    } else if (isEnabledMetalRender_) {
        Log::print("processing via Metal");
        processImagesMetal();
    } else {
        Log::print("processing via CPU");
        // The band count is only a request; multiThreadFunction splits by the thread count the
        // host reports back.
        multiThread(bandCount(w, MultiThread::getNumCPUs()));
    }
    postProcess();
}

} // namespace OFX
