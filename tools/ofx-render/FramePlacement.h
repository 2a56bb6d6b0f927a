#pragma once

#include "Frame.h"

#include "ofx/OfxCore.h"
#include "tests/host/HostImage.h"

// Where the frame's pixels sit for the plug-in: OpenFX counts rows up from
// the bottom of the picture, image files down from the top, so the display
// window's bottom-left pixel is OpenFX's (0, 0) and the data window, whose
// pixels the plug-in gets, lies where it lies in the picture. Throws
// std::runtime_error when a corner is beyond OpenFX's integer coordinates.
OfxRectI boundsOf(const Frame &frame);

// Row y of the frame, counted from the top, is the image's row y2 - 1 - y;
// the image has the frame's bounds (boundsOf).
void copyIntoImage(Frame &frame, testhost::HostImage &image);

// The way back: the image's row y2 - 1 - y is the frame's row y.
void copyFromImage(testhost::HostImage &image, Frame &frame);
