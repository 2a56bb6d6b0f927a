#pragma once

#include "sources/dialogs/DialogTable.h"

namespace TintoraBeta2 {

// Readies dialogs on the calling thread: loads the bundle's dialog module the
// first time (later calls reuse it) and starts GTK. Answers null, after
// logging why, when the module or GTK cannot be loaded (no GTK on this
// machine, a bundle folder that is not known yet) or when no display can be
// opened; the caller then treats its dialog as cancelled.
const DialogTable *openDialogs();

} // namespace TintoraBeta2
