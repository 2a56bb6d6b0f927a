#include "shared/PluginPath.h"

std::string g_pluginPath;
