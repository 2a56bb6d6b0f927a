/*
 * Maps a frame between image-file rows, counted down from the top, and OpenFX bounds, counted up
 * from the display window's bottom; boundsOf places the data window, and both copies flip rows
 * within those bounds.
 */
#include "FramePlacement.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

OfxRectI boundsOf(const Frame &frame)
{
    const PixelRect &data = frame.dataWindow, &display = frame.displayWindow;
    const std::int64_t x1 = std::int64_t{data.x} - display.x;
    // The data window's top edge in OpenFX terms: with display y 0 and height 100, and data y 10
    // and height 50, y2 is 90 and y1 is 40.
    const std::int64_t y2 = std::int64_t{display.y} + display.height - data.y;
    // The corners are computed in 64 bits, so one beyond int is refused below rather than wrapped.
    const std::int64_t corners[] = {x1, y2 - data.height, x1 + data.width, y2};
    for (const std::int64_t corner : corners)
        if (corner < std::numeric_limits<int>::min() || corner > std::numeric_limits<int>::max())
            throw std::runtime_error("the data window lies too far from the display window for OpenFX's coordinates");
    return {int(corners[0]), int(corners[1]), int(corners[2]), int(corners[3])};
}

void copyIntoImage(Frame &frame, testhost::HostImage &image)
{
    const OfxRectI &bounds = image.layout().bounds;
    for (int y = 0; y < frame.dataWindow.height; ++y)
        for (int x = 0; x < frame.dataWindow.width; ++x) {
            const float *in = frame.at(x, y);
            std::copy(in, in + 4, image.pixel(bounds.x1 + x, bounds.y2 - 1 - y));
        }
}

void copyFromImage(testhost::HostImage &image, Frame &frame)
{
    const OfxRectI &bounds = image.layout().bounds;
    for (int y = 0; y < frame.dataWindow.height; ++y)
        for (int x = 0; x < frame.dataWindow.width; ++x) {
            const float *in = image.pixel(bounds.x1 + x, bounds.y2 - 1 - y);
            std::copy(in, in + 4, frame.at(x, y));
        }
}
