#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>

// Plays the user of the next window of a kind. A GLib timeout, which runs
// inside the window's modal loop, waits until `find` has the window and it is
// on screen, then hands it to `step` at every poll until `step` says it has
// answered: a step that needs GTK to catch up first (a folder to load, a
// selection to take) acts or waits, answers false and looks again at the next
// poll. Then it waits for the window to close. Each wait is bounded: a window
// that is not answered in time, or that stays open after its answer, is a
// test failure and is closed, so no test hangs on a window.
class WindowDriver
{
public:
    // The window, once it exists (on screen or not yet), or null.
    using Find = std::function<GtkWindow*()>;
    using Step = std::function<bool(GtkWindow*)>;

    WindowDriver(std::string what, Find find, Step step);
    ~WindowDriver();
    WindowDriver(const WindowDriver&) = delete;
    WindowDriver& operator=(const WindowDriver&) = delete;

    bool answered() const { return answered_; }

private:
    static gboolean poll(gpointer self);
    bool waitForAnswer();
    bool watchAnsweredWindow();
    bool giveUp(const std::string& failure, GtkWindow* window);

    std::string what_;
    Find find_;
    Step step_;
    guint source_ = 0;
    gint64 deadline_ = 0;
    bool answered_ = false;
    // Cleared by GLib when the window is destroyed.
    GtkWidget* answeredWindow_ = nullptr;
};

// The top-level window built with that builder id, or null.
GtkWindow* builtWindow(const std::string& id);
// Finds that window for a driver.
WindowDriver::Find findBuiltWindow(const std::string& id);

// The widget built with that builder id inside a window, or null.
GtkWidget* builtChild(GtkWindow* window, const std::string& id);

// A user's click on the button built with that id inside a window.
void click(GtkWindow* window, const std::string& button);
// A user's typing: the text view built with that id inside a window holds
// text afterwards.
void type(GtkWindow* window, const std::string& view, const std::string& text);

// The whole text of a text view.
std::string viewText(GtkWidget* view);
