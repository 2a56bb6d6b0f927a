#pragma once

#include "Frame.h"

#include "Util/ReplacingFile.h"

#include <string>

// The OpenEXR file a frame will be written to, made before the frame exists:
// whatever keeps the path from taking a file (a folder that is not there or
// may not be written, a file that may not be written, a link into nowhere)
// is found before any work is done for it. Until write() the path keeps what
// it held; an output never written leaves nothing behind.
class ExrOutput {
public:
    // Throws std::runtime_error "cannot write PATH: reason".
    explicit ExrOutput(const std::string &path);

    // Writes the frame as a float RGBA OpenEXR file with its windows and
    // pixel aspect ratio, and puts the file in the path's place; once. When
    // that fails, the path keeps what it held and std::runtime_error gives
    // the reason.
    void write(const Frame &frame);

private:
    std::string path_;
    vexa::ReplacingFile file_;
};
