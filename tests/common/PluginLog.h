#pragma once

#include "LogFile.h"

#include "shared/Logger.h"

#include <string>

// The plug-in's log as written so far by this process.
inline std::string pluginLogText()
{
    glLog::GetLogger()->flush();
    return logFileText();
}
