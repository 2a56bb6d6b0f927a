/*
 * Runs one GTK file chooser per request. newDialog picks a save or an open dialog, and chooseFile
 * then sets the start folder, the proposed name (when saving), a single "*.extension" filter and
 * an optional prompt label before running the dialog modally. Text taken from the request passes
 * through validUtf8 before GTK shows it. The DialogPtr destroys the dialog and flushes pending
 * events on every return path.
 */
#include "sources/dialogs/FileDialog.h"

#include "sources/dialogs/GlibPointers.h"

#include <gtk/gtk.h>

namespace TintoraBeta2 {

namespace {

// GTK shows UTF-8 only; a LUT name from a look document may not be.
GlibText validUtf8(const std::string& text)
{
    // The length -1 makes glib read up to the terminating NUL. Invalid bytes come back as
    // replacement characters in a new allocation, which GlibText frees.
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

std::string chooseFile(const FileDialogRequest& request)
{
    // An extension of "cube" gives "*.cube", which is used both as the filter's visible name and
    // as its match pattern.
    const std::string pattern = "*." + request.extension;
    const DialogPtr dialog = newDialog(request.save);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
    if (!request.folder.empty())
        gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
    if (request.save)
        gtk_file_chooser_set_current_name(chooser, validUtf8(request.proposedName).get());

    // The filter is not freed here, because adding it to the chooser hands it over.
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, pattern.c_str());
    gtk_file_filter_add_pattern(filter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, filter);
    if (!request.prompt.empty())
        gtk_file_chooser_set_extra_widget(chooser, gtk_label_new(validUtf8(request.prompt).get()));

    // Cancel and closing the window both give a response other than ACCEPT, so the answer is
    // empty.
    if (gtk_dialog_run(GTK_DIALOG(dialog.get())) != GTK_RESPONSE_ACCEPT)
        return {};
    // A location that is not a local file has no path to write to.
    const GlibText chosen(gtk_file_chooser_get_filename(chooser));
    return chosen ? std::string(chosen.get()) : std::string();
}

} // namespace TintoraBeta2
