#pragma once

#include "shared/LUTLoader.h"

#include <filesystem>

// The loaded LUT for path, shared by every render of the process: a look
// document (extension ".x01" in any case) gives its embedded LUT, any other
// path names a .cube entry of the bundle archive. The first call for a path
// loads it; later calls return the same loader, unchanged until
// releaseCachedLUTs. Opens the bundle archive when no one has yet.
//
// Raises kOfxStatErrFatal, with the reason logged, when the archive cannot
// be opened or the LUT cannot be loaded, and kOfxStatErrMemory when loading
// it runs out of memory; nothing is kept for a failed path, so the next call
// tries again.
const LUTLoader *getCachedLUT(std::filesystem::path path);

// Frees every cached loader, so the next call for a path reads it anew. For
// the unload action: no render may hold a table then.
void releaseCachedLUTs();
