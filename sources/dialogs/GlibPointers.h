#pragma once

#include <gtk/gtk.h>

#include <memory>

namespace TintoraBeta2 {

// Destroys a top-level window and lets GTK carry the destruction out at once:
// a host that runs no GTK main loop would otherwise keep it on screen.
struct WindowCloser {
    void operator()(GtkWidget* window) const
    {
        gtk_widget_destroy(window);
        while (gtk_events_pending())
            gtk_main_iteration();
    }
};
using DialogPtr = std::unique_ptr<GtkWidget, WindowCloser>;

struct GFree {
    void operator()(gchar* text) const { g_free(text); }
};
using GlibText = std::unique_ptr<gchar, GFree>;

} // namespace TintoraBeta2
