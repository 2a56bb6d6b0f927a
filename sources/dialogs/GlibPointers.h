#pragma once

#include <gtk/gtk.h>

#include <memory>

namespace TintoraBeta2 {

// Lets GTK carry out what is pending, a window's destruction above all: a
// host that runs no GTK main loop would otherwise keep a closed window on
// screen.
inline void finishPendingEvents()
{
    while (gtk_events_pending())
        gtk_main_iteration();
}

struct WindowCloser {
    void operator()(GtkWidget* window) const
    {
        gtk_widget_destroy(window);
        finishPendingEvents();
    }
};
using DialogPtr = std::unique_ptr<GtkWidget, WindowCloser>;

struct GFree {
    void operator()(gchar* text) const { g_free(text); }
};
using GlibText = std::unique_ptr<gchar, GFree>;

} // namespace TintoraBeta2
