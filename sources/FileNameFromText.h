#pragma once

#include <string>

namespace TintoraBeta2 {

// `text` (a look's or a LUT's name) made fit to propose as the name of a file
// in the folder a save dialog shows: the path separators "/" and "\" and the
// control characters each become "_", so that "Day/Night" is proposed as
// "Day_Night". A text of nothing but dots ("", ".", "..", "...") names the
// folder itself, its parent or a hidden file without a name, and comes back
// empty for the caller to propose something else.
std::string fileNameFromText(const std::string& text);

} // namespace TintoraBeta2
