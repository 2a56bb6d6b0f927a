#pragma once

#include <string>

namespace TintoraBeta2 {

// The path a user chose in a save dialog, with ".extension" appended when
// the name carries none: when the path has no ".", or its last "." is the
// path's first or last character. A path that ends in any other extension
// is kept as it is.
std::string withDefaultExtension(const std::string& path, const std::string& extension);

} // namespace TintoraBeta2
