#include "DialogDriver.h"

#include <filesystem>
#include <memory>

namespace {

struct GFree
{
    void operator()(gchar* text) const { g_free(text); }
};

std::string taken(gchar* text)
{
    const std::unique_ptr<gchar, GFree> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

// A dialog loads a folder under a busy pointer.
bool busy(GtkFileChooserDialog* dialog)
{
    return gdk_window_get_cursor(gtk_widget_get_window(GTK_WIDGET(dialog))) != nullptr;
}

// A dialog takes its folder only after it is on screen, and loads it again
// as it appears: a user waits for the list before choosing from it, as a
// loading folder drops the choice.
bool folderShown(GtkFileChooserDialog* dialog)
{
    return !busy(dialog) && !currentFolder(dialog).empty();
}

} // namespace

DialogDriver::DialogDriver(Answer answer, Ready ready)
    : WindowDriver("file chooser dialog", findFileChooser(),
                   [answer = std::move(answer), ready = std::move(ready)](GtkWindow* window) {
                       auto* dialog = GTK_FILE_CHOOSER_DIALOG(window);
                       if (!folderShown(dialog) || (ready && !ready(dialog)))
                           return false;
                       answer(dialog);
                       return true;
                   })
{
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

WindowDriver::Find findFileChooser()
{
    return [] {
        const std::vector<GtkFileChooserDialog*> dialogs = fileChooserDialogs();
        return dialogs.empty() ? nullptr : GTK_WINDOW(dialogs.front());
    };
}

std::string currentFolder(GtkFileChooserDialog* dialog)
{
    return taken(gtk_file_chooser_get_current_folder(GTK_FILE_CHOOSER(dialog)));
}

std::string currentName(GtkFileChooserDialog* dialog)
{
    return taken(gtk_file_chooser_get_current_name(GTK_FILE_CHOOSER(dialog)));
}

std::string chosenFile(GtkFileChooserDialog* dialog)
{
    return taken(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)));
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

bool selects(GtkFileChooserDialog* dialog, const std::string& path)
{
    gtk_file_chooser_select_filename(GTK_FILE_CHOOSER(dialog), path.c_str());
    return chosenFile(dialog) == path;
}

namespace {

// Shows the folder of path, and tells whether it has loaded.
bool showsFolderOf(GtkFileChooserDialog* dialog, const std::string& path)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    if (currentFolder(dialog) != folder) {
        // Asked again while the dialog still loads, the folder would start
        // loading anew each poll and never arrive on a slow machine.
        if (!busy(dialog))
            gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(dialog), folder.c_str());
        return false;
    }
    return folderShown(dialog);
}

// Types path into the location field, as Ctrl+L opens it, and presses the
// accept button. The dialog looks a typed file up in the background and then
// asks for its accept button to be pressed again; its own press does not come
// through on this display, so the driver presses it when asked.
void acceptLocation(GtkFileChooserDialog* dialog, const std::string& path)
{
    GtkWidget* accept = gtk_dialog_get_widget_for_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    GtkWidget* chooser = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
    GList* children = gtk_container_get_children(GTK_CONTAINER(chooser));
    for (GList* child = children; child != nullptr; child = child->next)
        if (GTK_IS_FILE_CHOOSER_WIDGET(child->data)) {
            g_signal_emit_by_name(child->data, "location-popup", path.c_str());
            g_signal_connect_swapped(child->data, "response-requested", G_CALLBACK(gtk_button_clicked), accept);
        }
    g_list_free(children);
    gtk_button_clicked(GTK_BUTTON(accept));
}

} // namespace

bool pickFile(GtkWindow* window, const std::string& path)
{
    auto* dialog = GTK_FILE_CHOOSER_DIALOG(window);
    if (!showsFolderOf(dialog, path) || !selects(dialog, path))
        return false;
    gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    return true;
}

bool typeFile(GtkWindow* window, const std::string& path)
{
    auto* dialog = GTK_FILE_CHOOSER_DIALOG(window);
    if (!showsFolderOf(dialog, path))
        return false;
    acceptLocation(dialog, path);
    return true;
}
