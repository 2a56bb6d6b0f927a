#pragma once

#include "sources/PluginParams.h"
#include "sources/RenderParams.h"

// Fills the table and image slots of out for the stages params switches on:
// LUTs from the process-wide LUT cache, test and guide images from the image
// store at width × height, upright in the frame (image row 0 is the bottom
// row, as OpenFX counts rows). Slots of stages that are off stay null and 0.
//
// Raises kOfxStatErrFatal, with the reason logged, when a LUT cannot be
// loaded or is of the wrong kind for its slot (the contrast slot takes a 1D
// LUT, every other slot a 3D LUT).
void resolveTablesAndImages(const PluginParams &params, int width, int height, RenderParams &out);
