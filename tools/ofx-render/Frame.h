#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A rectangle of an image file's pixel grid, as OpenEXR's windows: x counts
// to the right and y down from the grid's origin.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool operator==(const PixelRect &) const = default;
};

// A float RGBA frame, rows top to bottom, four floats a pixel, that keeps
// where its pixels sit in the picture: the data window its pixels fill, the
// display window of the whole picture and the shape of a pixel.
struct Frame {
    Frame() = default;
    // A frame of black, transparent pixels. Throws std::runtime_error naming
    // the frame's size when there is not enough memory for it.
    Frame(const PixelRect &dataWindow, const PixelRect &displayWindow, float pixelAspectRatio = 1);
    // The same, its pixels filling the display window at the origin.
    Frame(int width, int height);

    PixelRect dataWindow;
    PixelRect displayWindow;
    float pixelAspectRatio = 1;
    std::vector<float> pixels;

    // Pixel (x, y) of the data window, counted from its top-left corner.
    float *at(int x, int y) { return pixels.data() + (std::size_t(y) * std::size_t(dataWindow.width) + x) * 4; }
};

// Reads an OpenEXR file of one part as floats: its R, G and B channels, or
// the Y channel of a luminance-only file as grey, and A (a missing alpha
// reads as 1), with its windows and pixel aspect ratio. A part whose header
// would have OpenEXR take far more memory than the frame, or of deep data,
// is refused before its pixels are read (ExrPartCheck.h,
// ExrAttributeCheck.h). Throws std::runtime_error with the reason, which
// names the channels the file has when none of them is the picture, and
// what the file claims when memory runs out.
Frame readExr(const std::string &path);

// Writes the frame as a float RGBA OpenEXR file with its windows and pixel
// aspect ratio: ExrOutput (ExrOutput.h) made and written at once. The file
// replaces what the path held only once it is whole; when it cannot be
// written, the path keeps what it held, no part of the file is left behind
// and std::runtime_error gives the reason.
void writeExr(const std::string &path, const Frame &frame);

// A synthetic frame: grey ramp, colour bars and a saturated sweep, so that
// every stage of a look has something to change.
Frame makeTestFrame(int width, int height);
