#pragma once

namespace TintoraBeta2 {

// The two hosts whose profile choices end with built-in ACES conversions,
// told apart by the host name recorded at load.
bool isNukeHost();
bool isBaselightHost();

} // namespace TintoraBeta2
