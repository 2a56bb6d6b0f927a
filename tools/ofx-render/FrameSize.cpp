#include "FrameSize.h"

namespace {

std::string describe(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

} // namespace

std::string frameSizeRefusal(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return describe(width, height) + " are no frame";
    if (width > kMaxFrameSide || height > kMaxFrameSide)
        return describe(width, height) + " are more than the " + std::to_string(kMaxFrameSide) +
               " pixels a side of the largest frame ofx-render takes";
    if (width * height > kMaxFramePixels)
        return describe(width, height) + " are more than the " + std::to_string(kMaxFramePixels) +
               " pixels of the largest frame ofx-render takes";
    return {};
}

std::runtime_error frameMemoryError(std::int64_t width, std::int64_t height)
{
    return std::runtime_error("not enough memory for a frame of " + describe(width, height));
}
