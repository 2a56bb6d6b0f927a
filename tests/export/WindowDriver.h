#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

// Plays the user of the next top-level window built with the given builder
// id (the export window: "exportWindow"). A GLib timeout, which runs inside
// the window's main loop, waits until the window is on screen and hands it
// to `answer`, which looks at it, fills it and closes it. A window that never
// appears is a test failure; one left open is closed.
class WindowDriver
{
public:
    using Answer = std::function<void(GtkWindow*)>;

    WindowDriver(std::string id, Answer answer);
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    bool answered() const { return answered_; }

private:
    static gboolean poll(gpointer self);

    std::string id_;
    Answer answer_;
    guint source_ = 0;
    int polls_ = 0;
    bool answered_ = false;
};

// The top-level window built with that builder id, or null.
GtkWindow* builtWindow(const std::string& id);

// The widget built with that builder id inside a window, or null.
GtkWidget* builtChild(GtkWindow* window, const std::string& id);

// The whole text of a text view.
std::string viewText(GtkWidget* view);
