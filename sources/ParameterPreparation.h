#pragma once

#include "sources/PluginParams.h"
#include "sources/RenderParams.h"

// Reduces one parameter snapshot to the render block the kernels read:
// colour wheels, printer lights, CMY, temperature and the other controls
// become per-channel factors, and every disabled stage gets its neutral
// value. out is rebuilt from scratch, so nothing of an earlier frame
// survives. width and height are the frame size (the source image's bounds
// for a render, 1 × 1 for a LUT export).
//
// Last, the LUT and image slots of the stages switched on are filled from the
// process-wide caches (see resolveTablesAndImages); kOfxStatErrFatal leaves
// here when a LUT cannot be had, and no block is used then.
void preprocessParams(const PluginParams& params, int width, int height, RenderParams& out);
