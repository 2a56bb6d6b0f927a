#include "sources/GtkStartup.h"

#include "shared/Logger.h"

#include <gtk/gtk.h>

#include <mutex>

namespace TintoraBeta2 {

bool startGtk()
{
    static std::once_flag localeKept;
    std::call_once(localeKept, [] {
        // A host that runs GTK itself has settled the locale already; asking
        // GTK to keep it then would only print a warning.
        if (gdk_display_get_default() == nullptr)
            gtk_disable_setlocale();
    });
    if (gtk_init_check(nullptr, nullptr))
        return true;
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Cannot open a dialog: GTK found no display");
    return false;
}

} // namespace TintoraBeta2
