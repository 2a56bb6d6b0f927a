#pragma once

#include "shared/X02Path.h"

#include <string>

// The plug-in's log file: this name in the Logs folder of the application
// folder tree.
inline constexpr const char *kLogFileName = "Shadeforge-OFX.log";

// Where the plug-in under this install root (ending with "/") logs.
inline std::string logFilePathUnder(const std::string &root)
{
    return root + "Logs/" + kLogFileName;
}
