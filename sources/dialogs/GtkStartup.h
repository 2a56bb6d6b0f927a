#pragma once

namespace TintoraBeta2 {

// Starts GTK on the calling thread before a dialog opens; safe to call before
// every dialog. GTK is kept from setting the process locale, which belongs to
// the host. When no display can be opened the answer is false and the host
// process goes on: the caller then treats its dialog as cancelled.
bool startGtk();

} // namespace TintoraBeta2
