#include "DialogDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr guint kPollMilliseconds = 50;
constexpr int kMaxPolls = 400;

struct GFree
{
    void operator()(gchar* text) const { g_free(text); }
};

std::string taken(gchar* text)
{
    const std::unique_ptr<gchar, GFree> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

} // namespace

DialogDriver::DialogDriver(Answer answer) : answer_(std::move(answer))
{
    source_ = g_timeout_add(kPollMilliseconds, &DialogDriver::poll, this);
}

DialogDriver::~DialogDriver()
{
    if (source_ != 0)
        g_source_remove(source_);
}

gboolean DialogDriver::poll(gpointer self)
{
    auto& driver = *static_cast<DialogDriver*>(self);
    for (GtkFileChooserDialog* dialog : fileChooserDialogs()) {
        // A dialog takes its folder only after it is on screen; a response
        // before that is dropped, as a click would be.
        if (gtk_widget_get_mapped(GTK_WIDGET(dialog)) && !currentFolder(dialog).empty()) {
            driver.source_ = 0;
            driver.answered_ = true;
            driver.answer_(dialog);
            return G_SOURCE_REMOVE;
        }
    }
    if (++driver.polls_ < kMaxPolls)
        return G_SOURCE_CONTINUE;
    ADD_FAILURE() << "no file chooser dialog appeared";
    for (GtkFileChooserDialog* dialog : fileChooserDialogs())
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    driver.source_ = 0;
    return G_SOURCE_REMOVE;
}

std::vector<GtkFileChooserDialog*> fileChooserDialogs()
{
    std::vector<GtkFileChooserDialog*> dialogs;
    GList* windows = gtk_window_list_toplevels();
    for (GList* item = windows; item != nullptr; item = item->next) {
        if (GTK_IS_FILE_CHOOSER_DIALOG(item->data))
            dialogs.push_back(GTK_FILE_CHOOSER_DIALOG(item->data));
    }
    g_list_free(windows);
    return dialogs;
}

std::string currentFolder(GtkFileChooserDialog* dialog)
{
    return taken(gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog)));
}

std::string currentName(GtkFileChooserDialog* dialog)
{
    return taken(gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog)));
}

std::vector<std::string> filterNames(GtkFileChooserDialog* dialog)
{
    std::vector<std::string> names;
    GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog));
    for (GSList* item = filters; item != nullptr; item = item->next)
        names.emplace_back(gtk_file_filter_get_name(GTK_FILE_FILTER(item->data)));
    g_slist_free(filters);
    return names;
}

std::string extraText(GtkFileChooserDialog* dialog)
{
    GtkWidget* extra = gtk_file_chooser_get_extra_widget(GTK_FILE_CHOOSER(dialog));
    return extra && GTK_IS_LABEL(extra) ? gtk_label_get_text(GTK_LABEL(extra)) : "";
}

void acceptName(GtkFileChooserDialog* dialog, const std::string& name)
{
    gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), name.c_str());
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
}
