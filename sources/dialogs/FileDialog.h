#pragma once

#include "sources/dialogs/DialogTable.h"

#include <string>

namespace TintoraBeta2 {

// Runs one modal GTK file chooser on the calling thread (GTK started) and
// answers the absolute path the user accepted, or "" when the user cancelled
// or closed the dialog.
//
// Saving: a "Save File" dialog that proposes the request's name; an existing
// file is not asked about. Opening: an "Open File" dialog. Both start in the
// request's folder, list only files matching "*.extension", and show the
// prompt above their buttons.
std::string chooseFile(const FileDialogRequest &request);

} // namespace TintoraBeta2
