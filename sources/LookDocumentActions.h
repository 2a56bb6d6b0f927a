#pragma once

#include "sources/ExportResult.h"
#include "sources/PluginParams.h"

#include <string>

namespace TintoraBeta2 {

// Writes the snapshot as a look document: the export window asks for the
// look's name, note, categories and tags, then a save dialog that starts in
// `folder` ("" leaves it to GTK) and proposes the entered name for the file;
// ".x01" is appended to a chosen name without an extension. Runs GTK on the
// calling thread.
ExportResult exportX01(const PluginParams &params, const std::string &folder = "");

// Asks for a look document in an open dialog and reads its look into params.
// False when the user cancelled, no dialog could be opened, or the document
// could not be read (each logged but the cancel); params is then untouched.
bool importX01(PluginParams &params, const std::string &folder = "");

} // namespace TintoraBeta2
