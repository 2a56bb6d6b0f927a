/*
 * Keeps the bundle path in storage that is never destroyed, emptied only on request.
 */
#include "shared/PluginPath.h"

#include "Util/NeverDestroyed.h"

namespace {
vexa::NeverDestroyed<std::string> g_pluginPathStorage;
} // namespace

constinit std::string &g_pluginPath = g_pluginPathStorage.get();

void forgetPluginPath()
{
    vexa::releaseContents(g_pluginPath);
}
