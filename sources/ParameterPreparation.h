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
// The LUT and image slots are left empty (null, size 0): every stage that
// needs a table or an image stays off.
void preprocessParams(const PluginParams& params, int width, int height, RenderParams& out);
