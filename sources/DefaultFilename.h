#pragma once

#include "sources/PluginParams.h"

#include <string>

namespace TintoraBeta2 {

// The file name a save dialog proposes for a look baked at `size`: the chosen
// input, contrast, negative, print and output LUT names joined by "-", or
// "Untitled" when none is chosen, then "-" and the size, with blanks turned
// into "_" (no LUT and size 33 give "Untitled-33"), and made fit for a file
// name (fileNameFromText), so that a LUT name can never point into another
// folder.
std::string getDefaultFilename(const PluginParams& params, int size);

} // namespace TintoraBeta2
