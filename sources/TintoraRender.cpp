/*
 * Renders one frame. render checks that the output clip is float RGBA and notes the message-change
 * count before any parameter is read. It then runs setupAndProcess. A FailureWithReason from there
 * has its reason shown on the instance through showFrameOutcome and is then thrown on.
 * setupAndProcess fetches and checks both images, reads the parameters at the frame's time, and
 * refuses saved looks the library lacks. Only after that does it hand the converted parameters and
 * images to the processor.
 */
#include "sources/TintoraZR.h"

#include "ofx/Exceptions.h"
#include "ofx/Log.h"
#include "shared/BundleResources.h"
#include "shared/Logger.h"
#include "sources/ParameterPreparation.h"

namespace TintoraBeta2 {

void TintoraZR::render(const OFX::RenderArguments &args)
{
    if (outputClip->getPixelDepth() != OFX::eBitDepthFloat ||
        outputClip->getPixelComponents() != OFX::ePixelComponentRGBA)
        OFX::throwSuiteStatusException(kOfxStatErrUnsupported);
    TintoraProcessor processor(getHandle());
    // Taken before the parameters are read, so an import, pick or export after this point outranks
    // whatever this frame reports.
    const std::uint64_t changesSeen = messageChangesNow();
    try {
        setupAndProcess(processor, args, changesSeen);
    } catch (const FailureWithReason &failure) {
        // The host shows the user why the frame is missing, not only that it is.
        showFrameOutcome(changesSeen, failure.reason());
        // Rethrown so the host still fails the frame; the message only explains it.
        throw;
    }
}

void TintoraZR::setupAndProcess(TintoraProcessor &processor, const OFX::RenderArguments &args,
                                std::uint64_t changesSeen)
{
    OFX::Log::print("Entered Setup and Process");
    const std::unique_ptr<OFX::Image> dst = outputClip->fetchImage(args.time);
    // Without either image the host would take an unwritten frame for a
    // graded one: the render fails instead of ending quietly.
    if (!dst) {
        SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Empty destination clip handle. Exiting render pass");
        OFX::throwSuiteStatusException(kOfxStatFailed);
    }
    OFX::Log::print("Made it to dest image");
    const std::unique_ptr<OFX::Image> src = sourceClip->fetchImage(args.time);
    if (!src) {
        SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Empty source clip handle. Exiting render pass");
        OFX::throwSuiteStatusException(kOfxStatFailed);
    }
    OFX::Log::print("Made it to src image");
    if (src->getPixelDepth() != dst->getPixelDepth() || src->getPixelComponents() != dst->getPixelComponents())
        OFX::throwSuiteStatusException(kOfxStatErrValue);
    // The clip's word is not the image: pixels are written as float RGBA.
    if (dst->getPixelDepth() != OFX::eBitDepthFloat || dst->getPixelComponents() != OFX::ePixelComponentRGBA ||
        !dst->getPixelData() || !src->getPixelData())
        OFX::throwSuiteStatusException(kOfxStatErrValue);
    OFX::Log::print("Made it passed bit depth and component check");
    // An aborted frame writes nothing and leaves the instance's message as it was.
    if (abort()) {
        OFX::Log::print("Render aborted -- returning");
        return;
    }

    PluginParams params;
    fetchParamsAtTime(args.time, params);
    // Throws before any pixel work when a read choice names a missing look, having already set its
    // error message.
    refuseMissingLooks(args.time, params, LookOutput::Frame);
    OFX::Log::print("Made it passed param check");
    const OfxRectI &bounds = src->getBounds();
    RenderParams renderParams{};
    // The kernels are sized from the source bounds, not from the render window.
    preprocessParams(params, bounds.x2 - bounds.x1, bounds.y2 - bounds.y1, renderParams);
    processor.setParams(renderParams);
    processor.setDstImg(dst.get());
    processor.setSrcImg(src.get());
    OFX::Log::print("Made it set images");
    processor.setGPURenderArgs(args);
    processor.setRenderWindow(args.renderWindow);
    processor.process();
    // Reached only after process returns, so a frame that graded clears an earlier error, unless
    // something newer has happened since changesSeen.
    showFrameOutcome(changesSeen, std::nullopt);
    OFX::Log::print("Able to call process");
}

} // namespace TintoraBeta2
