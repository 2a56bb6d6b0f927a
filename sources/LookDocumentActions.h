#pragma once

#include "sources/ExportResult.h"
#include "sources/PluginParams.h"

namespace TintoraBeta2 {

// Writes the snapshot as a look document: the export window asks for the
// look's name, note, categories and tags, then a save dialog that proposes
// the entered name for the file; ".x01" is appended to a chosen name without
// an extension. The dialogs open where GTK opens them by default. Runs GTK on
// the calling thread.
ExportResult exportX01(const PluginParams &params);

// Asks for a look document in an open dialog and reads its look into params.
// False when the user cancelled, no dialog could be opened, or the document
// could not be read (each logged but the cancel); params is then untouched.
bool importX01(PluginParams &params);

} // namespace TintoraBeta2
