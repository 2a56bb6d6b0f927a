/*
 * Opens the process-wide bundle archive on first need and reports failures by logging to both
 * logs, then raising a FailureWithReason.
 */
#include "shared/BundleResources.h"

#include "ofx/Log.h"
#include "shared/FileArchive.h"
#include "shared/Logger.h"
#include "shared/PluginPath.h"

FileArchive &openedBundleArchive()
{
    FileArchive &archive = *FileArchive::getInstance();
    // An archive that is already open is returned as it is. failWithFatalStatus never returns, so
    // the return below is reached only with an open archive.
    if (!archive.isOpened() && !archive.openArchive(g_pluginPath + "/Contents/Resources/data.bin"))
        failWithFatalStatus("Unable to load archive");
    return archive;
}

void failWithStatus(OfxStatus status, const std::string &reason)
{
    OFX::Log::error(true, "%s", reason.c_str());
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "{}", reason);
    throw FailureWithReason(status, reason);
}

void failWithFatalStatus(const std::string &reason)
{
    failWithStatus(kOfxStatErrFatal, reason);
}
