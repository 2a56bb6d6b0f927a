#pragma once

#include "ofx/OfxCore.h"

#include <string>

class FileArchive;

// The bundle's own data file, Contents/Resources/data.bin under g_pluginPath.
// The process-wide archive reader, opened on first use; when it cannot be
// opened, "Unable to load archive" is logged and kOfxStatErrFatal raised.
FileArchive &openedBundleArchive();

// Logs reason to the OpenFX error log and the plug-in's shared log, then
// raises status: a render or export that cannot have its data fails instead
// of producing a frame without it.
[[noreturn]] void failWithStatus(OfxStatus status, const std::string &reason);
// The same with kOfxStatErrFatal.
[[noreturn]] void failWithFatalStatus(const std::string &reason);
