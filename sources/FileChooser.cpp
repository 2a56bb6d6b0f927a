#include "sources/FileChooser.h"

#include "sources/DefaultFilename.h"
#include "sources/GtkStartup.h"

#include <gtk/gtk.h>

#include <memory>

namespace TintoraBeta2 {

namespace {

// Destroys the dialog and lets GTK carry the destruction out at once: a host
// that runs no GTK main loop would otherwise keep the window on screen.
struct DialogCloser
{
    void operator()(GtkWidget* dialog) const
    {
        gtk_widget_destroy(dialog);
        while (gtk_events_pending())
            gtk_main_iteration();
    }
};
using DialogPtr = std::unique_ptr<GtkWidget, DialogCloser>;

struct GFree
{
    void operator()(gchar* text) const { g_free(text); }
};
using GlibText = std::unique_ptr<gchar, GFree>;

// GTK shows UTF-8 only; a LUT name from a look document may not be.
GlibText validUtf8(const std::string& text)
{
    return GlibText(g_utf8_make_valid(text.c_str(), -1));
}

DialogPtr newDialog(bool save)
{
    if (save)
        return DialogPtr(gtk_file_chooser_dialog_new("Save File", nullptr, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                     GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr));
    return DialogPtr(gtk_file_chooser_dialog_new("Open File", nullptr, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                                 GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr));
}

} // namespace

std::string getFilename(bool save, const PluginParams& params, int size, const std::string& folder,
                        const std::string& name, const std::string& extension, const std::string& prompt)
{
    const std::string pattern = "*." + extension;
    const GlibText proposedName = validUtf8(save && name.empty() ? getDefaultFilename(params, size) : name);
    const GlibText promptText = validUtf8(prompt);
    if (!startGtk())
        return {};

    const DialogPtr dialog = newDialog(save);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
    gtk_file_chooser_set_current_folder(chooser, folder.c_str());
    if (save)
        gtk_file_chooser_set_current_name(chooser, proposedName.get());

    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, pattern.c_str());
    gtk_file_filter_add_pattern(filter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, filter);
    if (!prompt.empty())
        gtk_file_chooser_set_extra_widget(chooser, gtk_label_new(promptText.get()));

    if (gtk_dialog_run(GTK_DIALOG(dialog.get())) != GTK_RESPONSE_ACCEPT)
        return {};
    // A location that is not a local file has no path to write to.
    const GlibText chosen(gtk_file_chooser_get_filename(chooser));
    return chosen ? std::string(chosen.get()) : std::string();
}

} // namespace TintoraBeta2
