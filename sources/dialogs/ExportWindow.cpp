/*
 * Runs the export description window modally. DoModal starts GTK, builds the window from the
 * exportWindow definition, binds both buttons and the four text views, pre-fills categories and
 * tags with sample text, and blocks in gtk_main. OK copies all four views into the caller's
 * strings and answers 1. Cancel or closing the window leaves the strings untouched and answers 0.
 * The window's destroy signal quits the main loop, so every way of closing ends DoModal.
 */
#include "sources/dialogs/ExportWindow.h"

#include "sources/dialogs/GlibPointers.h"
#include "sources/dialogs/GtkStartup.h"

#include <memory>

namespace TintoraBeta2 {

namespace {

// Shown in the field at start; when the user leaves it, OK copies this text into the caller's
// string.
constexpr const char* kCategoriesSample = "A comma seperated list of categories";
constexpr const char* kTagsSample = "A comma seperated list of tags";

// Deleter so that the builder is released on every return from DoModal.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
using BuilderPtr = std::unique_ptr<GtkBuilder, GObjectUnref>;

GtkWidget* widget(GtkBuilder* builder, const char* id)
{
    return GTK_WIDGET(gtk_builder_get_object(builder, id));
}

// A definition that fails part way may have made (and shown) windows already.
void destroyWindowsOf(GtkBuilder* builder)
{
    // The list belongs to the caller but its objects do not, so only the list is freed.
    GSList* objects = gtk_builder_get_objects(builder);
    for (GSList* item = objects; item != nullptr; item = item->next)
        if (GTK_IS_WINDOW(item->data))
            gtk_widget_destroy(GTK_WIDGET(item->data));
    g_slist_free(objects);
    finishPendingEvents();
}

} // namespace

ExportWindow::ExportWindow(std::string* name, std::string* note, std::string* categories, std::string* tags)
    : name_(name), note_(note), categories_(categories), tags_(tags)
{
}

int ExportWindow::DoModal()
{
    // Reset so that a repeated run does not answer an earlier OK.
    result_ = 0;
    // Without a display the strings stay untouched and 0 is answered.
    if (!startGtk())
        return 0;

    const BuilderPtr builder(gtk_builder_new());
    GError* error = nullptr;
    // The definition's length is passed explicitly.
    if (!gtk_builder_add_from_string(builder.get(), exportWindow.c_str(), exportWindow.size(), &error)) {
        g_printerr("Error loading window: %s\n", error->message);
        g_clear_error(&error);
        destroyWindowsOf(builder.get());
        return 0;
    }

    window_ = widget(builder.get(), "exportWindow");
    gtk_window_set_keep_above(GTK_WINDOW(window_), TRUE);
    // Destroying the window by any means ends the gtk_main below.
    g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    GtkWidget* ok = widget(builder.get(), "btnOK");
    // this is the callbacks' user data; it stays valid because the window is destroyed before
    // DoModal returns.
    g_signal_connect(ok, "clicked", G_CALLBACK(&ExportWindow::acceptClicked_s), this);
    okButton_.setWindow(ok);
    GtkWidget* cancel = widget(builder.get(), "btnCancel");
    g_signal_connect(cancel, "clicked", G_CALLBACK(&ExportWindow::cancelClicked_s), this);
    cancelButton_.setWindow(cancel);

    nameView_.setWindow(widget(builder.get(), "nameField"));
    noteView_.setWindow(widget(builder.get(), "noteField"));
    categoriesView_.setWindow(widget(builder.get(), "categoriesField"));
    categoriesView_.SetWindowText(kCategoriesSample);
    tagsView_.setWindow(widget(builder.get(), "tagsField"));
    tagsView_.SetWindowText(kTagsSample);

    gtk_main();
    // The widget was destroyed to leave gtk_main, so the pointer is cleared.
    window_ = nullptr;
    finishPendingEvents();
    return result_;
}

void ExportWindow::OnBnClickedAccept()
{
    nameView_.GetWindowText(*name_);
    noteView_.GetWindowText(*note_);
    categoriesView_.GetWindowText(*categories_);
    tagsView_.GetWindowText(*tags_);
    // result_ is set before the destroy that ends the loop.
    result_ = 1;
    gtk_widget_destroy(window_);
}

void ExportWindow::OnBnClickedCancel()
{
    result_ = 0;
    gtk_widget_destroy(window_);
}

// Static trampolines, since GTK calls plain functions; the gpointer is the ExportWindow given at
// connect time.
void ExportWindow::acceptClicked_s(GtkButton*, gpointer window)
{
    static_cast<ExportWindow*>(window)->OnBnClickedAccept();
}

void ExportWindow::cancelClicked_s(GtkButton*, gpointer window)
{
    static_cast<ExportWindow*>(window)->OnBnClickedCancel();
}

} // namespace TintoraBeta2
