/*
 * Builds frames of zeroed float RGBA pixels, turning a failed allocation into an error that names
 * the frame's size.
 */
#include "Frame.h"

#include "FrameSize.h"

#include <new>

Frame::Frame(const PixelRect &dataWindow, const PixelRect &displayWindow, float pixelAspectRatio)
    : dataWindow(dataWindow), displayWindow(displayWindow), pixelAspectRatio(pixelAspectRatio)
{
    try {
        // Four floats a pixel: a 2 x 3 data window takes 24 floats, all 0.
        pixels.assign(std::size_t(dataWindow.width) * std::size_t(dataWindow.height) * 4, 0.0f);
    } catch (const std::bad_alloc &) {
        throw frameMemoryError(dataWindow.width, dataWindow.height);
    }
}

Frame::Frame(int width, int height) : Frame(PixelRect{0, 0, width, height}, PixelRect{0, 0, width, height}) {}
