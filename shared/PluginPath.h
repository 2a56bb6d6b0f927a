#pragma once

#include <string>

// The plug-in bundle's folder as the host reports it at describe time; every
// reader of the bundle's resources forms its paths from it. Empty before
// describe.
extern std::string g_pluginPath;
