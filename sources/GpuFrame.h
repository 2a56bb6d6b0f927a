#pragma once

#include "ofx/Image.h"

#include <cstdint>

// The frame a GPU launch covers: the whole source image, read and written
// with each image's own row length in pixels.
struct GpuFrame
{
    int width;
    int height;
    std::uint32_t srcStride;
    std::uint32_t dstStride;
};

// The frame of a source and output image pair handed to a GPU path. The
// kernel addresses both buffers from the same origin, row by row, top-down:
// an output image with other bounds, rows stored bottom-up, or rows that are
// not a whole number of float RGBA pixels long (or hold fewer than the
// frame's width), are refused with kOfxStatErrValue and a log line.
GpuFrame gpuFrame(const OFX::Image &source, const OFX::Image &output);

// Fails the render after a GPU path reported a failure: logs which path and
// raises kOfxStatFailed, so that a host never shows an untouched frame as
// rendered.
void failGpuRender(const char *path);
