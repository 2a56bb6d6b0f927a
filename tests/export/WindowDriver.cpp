#include "WindowDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr guint kPollMilliseconds = 20;
// Generous for a loaded machine running sanitizers; only a broken window
// takes this long, and it then fails instead of hanging.
constexpr gint64 kWaitMicroseconds = 60 * G_USEC_PER_SEC;

bool builtAs(GtkWidget* widget, const std::string& id)
{
    const char* name = GTK_IS_BUILDABLE(widget) ? gtk_buildable_get_name(GTK_BUILDABLE(widget)) : nullptr;
    return name != nullptr && id == name;
}

GtkWidget* findIn(GtkWidget* widget, const std::string& id)
{
    if (builtAs(widget, id))
        return widget;
    if (!GTK_IS_CONTAINER(widget))
        return nullptr;
    GtkWidget* found = nullptr;
    GList* children = gtk_container_get_children(GTK_CONTAINER(widget));
    for (GList* item = children; item != nullptr && found == nullptr; item = item->next)
        found = findIn(GTK_WIDGET(item->data), id);
    g_list_free(children);
    return found;
}

} // namespace

WindowDriver::WindowDriver(std::string what, Find find, Step step)
    : what_(std::move(what)), find_(std::move(find)), step_(std::move(step)),
      deadline_(g_get_monotonic_time() + kWaitMicroseconds)
{
    source_ = g_timeout_add(kPollMilliseconds, &WindowDriver::poll, this);
}

WindowDriver::~WindowDriver()
{
    if (source_ != 0)
        g_source_remove(source_);
    if (answeredWindow_ != nullptr)
        g_object_remove_weak_pointer(G_OBJECT(answeredWindow_), reinterpret_cast<gpointer*>(&answeredWindow_));
}

gboolean WindowDriver::poll(gpointer self)
{
    auto& driver = *static_cast<WindowDriver*>(self);
    const bool keepPolling = driver.answered_ ? driver.watchAnsweredWindow() : driver.waitForAnswer();
    if (!keepPolling)
        driver.source_ = 0;
    return keepPolling ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

bool WindowDriver::waitForAnswer()
{
    GtkWindow* window = find_();
    if (window != nullptr && gtk_widget_get_mapped(GTK_WIDGET(window))) {
        // Watched before the step, whose answer may destroy the window.
        answeredWindow_ = GTK_WIDGET(window);
        g_object_add_weak_pointer(G_OBJECT(window), reinterpret_cast<gpointer*>(&answeredWindow_));
        answered_ = step_(window);
        if (answered_) {
            deadline_ = g_get_monotonic_time() + kWaitMicroseconds;
            return answeredWindow_ != nullptr;
        }
        if (answeredWindow_ != nullptr)
            g_object_remove_weak_pointer(G_OBJECT(answeredWindow_), reinterpret_cast<gpointer*>(&answeredWindow_));
        answeredWindow_ = nullptr;
        window = find_();
    }
    if (g_get_monotonic_time() < deadline_)
        return true;
    // A window that exists but never came to be answered (never shown, or
    // never ready for the step) is closed too: its modal loop would wait on.
    return giveUp(window ? "the " + what_ + " was not answered in time" : "no " + what_ + " appeared", window);
}

// GTK refuses some answers without a word (an accept with no file chosen,
// for one); the modal loop would then wait for a user forever.
bool WindowDriver::watchAnsweredWindow()
{
    if (answeredWindow_ == nullptr)
        return false;
    if (g_get_monotonic_time() < deadline_)
        return true;
    return giveUp("the " + what_ + " stayed open after its answer", GTK_WINDOW(answeredWindow_));
}

bool WindowDriver::giveUp(const std::string& failure, GtkWindow* window)
{
    ADD_FAILURE() << failure;
    if (GTK_IS_DIALOG(window)) {
        gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
    } else if (window != nullptr) {
        // Closing does nothing to a window that was never shown, and its
        // modal loop would wait on: show it first.
        gtk_widget_show(GTK_WIDGET(window));
        gtk_window_close(window);
    }
    return false;
}

GtkWindow* builtWindow(const std::string& id)
{
    GtkWindow* found = nullptr;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr && found == nullptr; item = item->next)
        if (builtAs(GTK_WIDGET(item->data), id))
            found = GTK_WINDOW(item->data);
    g_list_free(windows);
    return found;
}

WindowDriver::Find findBuiltWindow(const std::string& id)
{
    return [id] { return builtWindow(id); };
}

GtkWidget* builtChild(GtkWindow* window, const std::string& id)
{
    return findIn(GTK_WIDGET(window), id);
}

void click(GtkWindow* window, const std::string& button)
{
    gtk_button_clicked(GTK_BUTTON(builtChild(window, button)));
}

void type(GtkWindow* window, const std::string& view, const std::string& text)
{
    gtk_text_buffer_set_text(gtk_text_view_get_buffer(GTK_TEXT_VIEW(builtChild(window, view))), text.c_str(), -1);
}

std::string viewText(GtkWidget* view)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    const std::unique_ptr<gchar, decltype(&g_free)> text(gtk_text_buffer_get_text(buffer, &start, &end, FALSE),
                                                         &g_free);
    return text ? text.get() : std::string();
}
