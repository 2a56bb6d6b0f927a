/*
 * Checks that a source and output pair can be addressed as one top-down frame of float RGBA rows,
 * and turns each image's row bytes into a stride in pixels. Every failed check is logged and
 * raised as a suite status, so a caller holds a GpuFrame only after all checks passed.
 */
#include "sources/GpuFrame.h"

#include "ofx/Exceptions.h"
#include "shared/Logger.h"

namespace {

// One pixel is four floats: 16 bytes with 4-byte floats.
constexpr int kPixelBytes = 4 * sizeof(float);

void refuse(const char *why)
{
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "GPU render refused: {}", why);
    // Throws, so no check after a refused one runs.
    OFX::throwSuiteStatusException(kOfxStatErrValue);
}

std::uint32_t rowLength(const OFX::Image &image, int width)
{
    const int rowBytes = image.getRowBytes();
    if (rowBytes <= 0)
        refuse("rows are stored bottom-up or have no length");
    if (rowBytes % kPixelBytes != 0)
        refuse("row bytes are not a whole number of float RGBA pixels");
    // Example: 4000 row bytes hold 250 pixels, so a width of 256 is refused.
    if (rowBytes / kPixelBytes < width)
        refuse("rows are shorter than the image is wide");
    return static_cast<std::uint32_t>(rowBytes / kPixelBytes);
}

} // namespace

GpuFrame gpuFrame(const OFX::Image &source, const OFX::Image &output)
{
    const OfxRectI &bounds = source.getBounds();
    const OfxRectI &out = output.getBounds();
    if (bounds.x1 != out.x1 || bounds.y1 != out.y1 || bounds.x2 != out.x2 || bounds.y2 != out.y2)
        refuse("the output image's bounds differ from the source image's");
    const int width = bounds.x2 - bounds.x1;
    const int height = bounds.y2 - bounds.y1;
    // Both strides are checked against the source's width, which equals the output's once the
    // bounds match.
    return {width, height, rowLength(source, width), rowLength(output, width)};
}

void failGpuRender(const char *path)
{
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "{} render failed; the frame was not rendered", path);
    OFX::throwSuiteStatusException(kOfxStatFailed);
}
