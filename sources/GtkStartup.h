#pragma once

namespace TintoraBeta2 {

// Starts GTK on the calling thread before a dialog opens; safe to call before
// every dialog. GTK is kept from setting the process locale, which belongs to
// the host. When no display can be opened the error goes to the log and the
// answer is false: the caller then treats its dialog as cancelled, and the
// host process goes on.
bool startGtk();

} // namespace TintoraBeta2
