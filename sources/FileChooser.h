#pragma once

#include "sources/PluginParams.h"

#include <string>

namespace TintoraBeta2 {

// Runs one modal GTK file chooser on the calling thread and answers the
// absolute path the user accepted, or "" when the user cancelled or closed
// the dialog, or when no dialog could be opened (logged; see openDialogs).
//
// Saving: a "Save File" dialog that proposes `name` made fit for a file name
// (fileNameFromText), or the default name of the look (getDefaultFilename
// with params and size) when that leaves nothing; an existing file is not
// asked about. Opening: an "Open File" dialog. Both
// start in `folder` ("" leaves it to GTK), list only files matching
// "*.extension", and show `prompt` above their buttons.
std::string getFilename(bool save, const PluginParams& params, int size, const std::string& folder,
                        const std::string& name, const std::string& extension, const std::string& prompt);

} // namespace TintoraBeta2
