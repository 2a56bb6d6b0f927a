#pragma once

#include <string>
#include <vector>

// A float RGBA frame, rows top to bottom, four floats a pixel.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<float> pixels;

    float *at(int x, int y) { return pixels.data() + (std::size_t(y) * width + x) * 4; }
};

// Reads the R, G, B and A channels of an OpenEXR file as floats (a missing
// alpha reads as 1). Throws std::runtime_error with the reason.
Frame readExr(const std::string &path);

// Writes the frame as a float RGBA OpenEXR file. The file replaces what the
// path held only once it is whole; when it cannot be written, the path keeps
// what it held, no part of the file is left behind and std::runtime_error
// gives the reason.
void writeExr(const std::string &path, const Frame &frame);

// A synthetic frame: grey ramp, colour bars and a saturated sweep, so that
// every stage of a look has something to change.
Frame makeTestFrame(int width, int height);
