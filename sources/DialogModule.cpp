#include "sources/DialogModule.h"

#include "shared/Logger.h"
#include "shared/PluginPath.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>
#include <string>

namespace TintoraBeta2 {

namespace {

void logCannotOpen(const std::string &reason)
{
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Cannot open a dialog: {}", reason);
}

// The module stays loaded until the process ends, even one that lacks its
// table: GTK, once loaded, cannot be unloaded. A failed load is tried again
// by the next dialog.
const DialogTable *loadModule()
{
    static std::mutex loading;
    static const DialogTable *loaded = nullptr;
    std::lock_guard lock(loading);
    if (loaded)
        return loaded;
    if (g_pluginPath.empty()) {
        logCannotOpen("the bundle's folder is not known");
        return nullptr;
    }
    const std::string path =
        (std::filesystem::path(g_pluginPath) / "Contents" / "Linux-x86-64" / kDialogModuleFile).string();
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    auto table = module ? reinterpret_cast<const DialogTable *(*)()>(dlsym(module, kDialogTableSymbol)) : nullptr;
    if (!table) {
        // Names the library that is missing: GTK, on a render node.
        logCannotOpen(std::string("cannot load the dialog module: ") + dlerror());
        return nullptr;
    }
    loaded = table();
    return loaded;
}

} // namespace

const DialogTable *openDialogs()
{
    const DialogTable *dialogs = loadModule();
    if (!dialogs)
        return nullptr;
    if (dialogs->startGtk())
        return dialogs;
    logCannotOpen("GTK found no display");
    return nullptr;
}

} // namespace TintoraBeta2
