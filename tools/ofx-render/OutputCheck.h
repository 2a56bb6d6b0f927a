#pragma once

#include <string>

// Refuses, before any work, an output path ofx-render cannot write a frame
// to: a folder, something it cannot seek in (a pipe, a terminal, a socket),
// or a path whose folder is missing or may not be written. The folder is
// looked up as the kernel looks it up, one name after another, so that
// "missing/../out.exr" is refused as the kernel refuses it rather than taken
// for "out.exr". Throws std::runtime_error with the reason.
void checkOutput(const std::string &path);
