#pragma once

#include "ofx/Exceptions.h"
#include "ofx/OfxCore.h"

#include <string>
#include <utility>

class FileArchive;

// The bundle's own data file, Contents/Resources/data.bin under g_pluginPath.
// The process-wide archive reader, opened on first use; when it cannot be
// opened, "Unable to load archive" is logged and kOfxStatErrFatal raised.
FileArchive &openedBundleArchive();

// A failure status that carries its reason, so the action it ends can also
// tell the user why (a render shows it as the instance's message).
class FailureWithReason : public OFX::Exception::Suite {
public:
    FailureWithReason(OfxStatus status, std::string reason) : Suite(status), reason_(std::move(reason)) {}
    const std::string &reason() const { return reason_; }

private:
    std::string reason_;
};

// Logs reason to the OpenFX error log and the plug-in's shared log, then
// raises status as a FailureWithReason: a render or export that cannot have
// its data fails instead of producing a frame without it.
[[noreturn]] void failWithStatus(OfxStatus status, const std::string &reason);
// The same with kOfxStatErrFatal.
[[noreturn]] void failWithFatalStatus(const std::string &reason);
