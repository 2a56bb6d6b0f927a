#pragma once

#include "sources/ExportResult.h"
#include "sources/PluginParams.h"

#include <string>

namespace TintoraBeta2 {

// The folder in which the export's save dialog opens.
inline constexpr const char* kLutExportFolder = "/opt/resolve/LUT/Tintora";

// Bakes the snapshot's look over a size × size × size lattice (33 or 65 for
// the export buttons), asks for a file in a save dialog that starts in
// `folder`, and writes the lattice there as a .cube file: ".cube" is
// appended to a chosen name without an extension. An existing file is
// replaced. Runs GTK on the calling thread. Failures to prepare the look
// propagate before any dialog opens.
ExportResult exportLUT(const PluginParams& params, int size, const std::string& folder = kLutExportFolder);

} // namespace TintoraBeta2
