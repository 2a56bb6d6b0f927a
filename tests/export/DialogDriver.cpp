#include "DialogDriver.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr guint kPollMilliseconds = 20;
// Generous for a loaded machine running sanitizers; only a broken dialog
// takes this long, and it then fails instead of hanging.
constexpr gint64 kWaitMicroseconds = 60 * G_USEC_PER_SEC;

struct GFree
{
    void operator()(gchar* text) const { g_free(text); }
};

std::string taken(gchar* text)
{
    const std::unique_ptr<gchar, GFree> owned(text);
    return owned ? std::string(owned.get()) : std::string();
}

gint64 deadlineFromNow()
{
    return g_get_monotonic_time() + kWaitMicroseconds;
}

} // namespace

DialogDriver::DialogDriver(Answer answer, Ready ready)
    : answer_(std::move(answer)), ready_(std::move(ready)), deadline_(deadlineFromNow())
{
    source_ = g_timeout_add(kPollMilliseconds, &DialogDriver::poll, this);
}

DialogDriver::~DialogDriver()
{
    if (source_ != 0)
        g_source_remove(source_);
    if (answeredDialog_ != nullptr)
        g_object_remove_weak_pointer(G_OBJECT(answeredDialog_), reinterpret_cast<gpointer*>(&answeredDialog_));
}

gboolean DialogDriver::poll(gpointer self)
{
    auto& driver = *static_cast<DialogDriver*>(self);
    const bool keepPolling = driver.answered_ ? driver.watchAnsweredDialog() : driver.waitForDialog();
    if (!keepPolling)
        driver.source_ = 0;
    return keepPolling ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
}

bool DialogDriver::readyForAnswer(GtkFileChooserDialog* dialog) const
{
    // A dialog takes its folder only after it is on screen, and loads it
    // again as it appears, under a busy pointer: a user waits for the list
    // before choosing from it, as a loading folder drops the choice.
    GtkWidget* widget = GTK_WIDGET(dialog);
    return gtk_widget_get_mapped(widget) && gdk_window_get_cursor(gtk_widget_get_window(widget)) == nullptr &&
           !currentFolder(dialog).empty() && (!ready_ || ready_(dialog));
}

void DialogDriver::answer(GtkFileChooserDialog* dialog)
{
    answered_ = true;
    deadline_ = deadlineFromNow();
    answeredDialog_ = GTK_WIDGET(dialog);
    g_object_add_weak_pointer(G_OBJECT(dialog), reinterpret_cast<gpointer*>(&answeredDialog_));
    answer_(dialog);
}

bool DialogDriver::waitForDialog()
{
    for (GtkFileChooserDialog* dialog : fileChooserDialogs()) {
        if (readyForAnswer(dialog)) {
            answer(dialog);
            return answeredDialog_ != nullptr;
        }
    }
    if (g_get_monotonic_time() < deadline_)
        return true;
    return giveUp(fileChooserDialogs().empty() ? "no file chooser dialog appeared"
                                               : "the file chooser dialog never became ready for its answer");
}

// GTK refuses some responses without a word (an accept with no file chosen,
// for one); the modal loop would then wait for a user forever.
bool DialogDriver::watchAnsweredDialog()
{
    if (answeredDialog_ == nullptr)
        return false;
    if (g_get_monotonic_time() < deadline_)
        return true;
    return giveUp("the file chooser dialog stayed open after its answer");
}

bool DialogDriver::giveUp(const char* failure)
{
    ADD_FAILURE() << failure;
    for (GtkFileChooserDialog* dialog : fileChooserDialogs())
        gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    return false;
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
