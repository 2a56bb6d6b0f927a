#include "sources/dialogs/GtkStartup.h"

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
    return gtk_init_check(nullptr, nullptr);
}

} // namespace TintoraBeta2
