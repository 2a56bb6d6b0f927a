#pragma once

#include <string>

// Refuses, before any work, an output ofx-render cannot write a frame into
// although it may open it: something it cannot seek in (a pipe, a terminal,
// a socket, a device), which vexa::ReplacingFile would write to directly. It
// only looks at what is at the path; whatever else keeps the path from taking
// the frame is found by making the ExrOutput. Throws std::runtime_error with
// the reason.
void refuseUnseekableOutput(const std::string &path);
