#pragma once

#include <string>

// Reads an OpenEXR file's header with OpenEXR's core library before the
// reader of whole files sees it: that reader makes, and fills, what an
// attribute claims (2 GiB for the preview image of a file of 600 bytes)
// before it finds the file ends, where the core library checks each
// attribute's size against the file's first, and drops one that does not
// fit. A header the core library refuses, or reads only by dropping an
// attribute, is refused with its reason. Throws std::runtime_error.
void checkAttributeSizes(const std::string &path);
