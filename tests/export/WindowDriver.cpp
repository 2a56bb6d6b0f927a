#include "WindowDriver.h"

#include "DialogDriver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace {

constexpr guint kPollMilliseconds = 50;
constexpr int kMaxPolls = 400;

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

GtkWindow* onScreen(GtkWindow* window)
{
    return window != nullptr && gtk_widget_get_mapped(GTK_WIDGET(window)) ? window : nullptr;
}

} // namespace

WindowDriver::WindowDriver(std::string what, Find find, Step step)
    : what_(std::move(what)), find_(std::move(find)), step_(std::move(step))
{
    source_ = g_timeout_add(kPollMilliseconds, &WindowDriver::poll, this);
}

WindowDriver::~WindowDriver()
{
    if (source_ != 0)
        g_source_remove(source_);
}

gboolean WindowDriver::poll(gpointer self)
{
    auto& driver = *static_cast<WindowDriver*>(self);
    GtkWindow* window = driver.find_();
    if (window != nullptr && driver.step_(window)) {
        driver.source_ = 0;
        driver.answered_ = true;
        return G_SOURCE_REMOVE;
    }
    if (++driver.polls_ < kMaxPolls)
        return G_SOURCE_CONTINUE;
    ADD_FAILURE() << (window ? "the " + driver.what_ + " was not answered in time"
                             : "no " + driver.what_ + " appeared");
    if (window != nullptr)
        gtk_window_close(window);
    driver.source_ = 0;
    return G_SOURCE_REMOVE;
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

WindowDriver::Find builtWindowOnScreen(const std::string& id)
{
    return [id] { return onScreen(builtWindow(id)); };
}

WindowDriver::Find fileChooserOnScreen()
{
    return [] {
        const std::vector<GtkFileChooserDialog*> dialogs = fileChooserDialogs();
        return dialogs.empty() ? nullptr : onScreen(GTK_WINDOW(dialogs.front()));
    };
}

GtkWidget* builtChild(GtkWindow* window, const std::string& id)
{
    return findIn(GTK_WIDGET(window), id);
}

std::string viewText(GtkWidget* view)
{
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    GtkTextIter start;
    GtkTextIter end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    const std::unique_ptr<gchar, decltype(&g_free)> text(gtk_text_buffer_get_text(buffer, &start, &end, FALSE),
                                                         &g_free);
    return text.get();
}

bool pickFile(GtkWindow* window, const std::string& path)
{
    auto* dialog = GTK_FILE_CHOOSER_DIALOG(window);
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (currentFolder(dialog) != folder) {
        gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());
        return false;
    }
    if (!selects(dialog, path))
        return false;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return true;
}
