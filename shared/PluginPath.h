#pragma once

#include <string>

// The plug-in bundle's folder as the host reports it at describe time; every
// reader of the bundle's resources forms its paths from it. Empty before
// describe and after forgetPluginPath. Never destroyed: a render may still
// read it while the host process exits.
extern std::string &g_pluginPath;

// Empties g_pluginPath and frees its storage, so that a binary closed after
// the unload action leaves nothing behind. For the unload action: no render
// may read it then.
void forgetPluginPath();
