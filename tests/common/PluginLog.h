#pragma once

#include "shared/Logger.h"
#include "shared/X02Path.h"

#include <fstream>
#include <sstream>
#include <string>

// The plug-in's log as written so far, for tests that run in a private
// application folder tree (isolated-tree).
inline std::string pluginLogText()
{
    glLog::GetLogger()->flush();
    std::ifstream in(std::string(kX02InstallRoot) + "Logs/Shadeforge-OFX.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
