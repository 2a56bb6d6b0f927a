#pragma once

#include <string>

// Refuses an OpenEXR file whose header holds an attribute that claims more
// than the file holds, before the reader of whole files sees it: that reader
// makes and fills what a preview image claims (2 GiB from a file of 600
// bytes) before it finds the file ends. OpenEXR's core library checks each
// attribute's size against the file's first and drops one that does not
// fit; its reason is given. A header the core library cannot read at all is
// left to the reader of whole files, whose reasons ofx-render gives
// elsewhere, unless the core library dropped or skipped an attribute before
// it gave up: what it dropped, the reader of whole files still makes, and
// where it skipped by a size that reader ignores, the two read the rest of
// the header differently. Throws std::runtime_error with the reason.
void checkAttributeSizes(const std::string &path);
