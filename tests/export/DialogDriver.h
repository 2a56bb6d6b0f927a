#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

// Plays the user of the next file chooser dialog. A GLib timeout, which runs
// inside the dialog's modal loop, waits until the dialog is ready for a user
// (on screen, with its folder shown) and
// hands it to `answer`, which looks at it, fills it and responds. A dialog
// that never appears is a test failure; one left unanswered is cancelled.
class DialogDriver
{
public:
    using Answer = std::function<void(GtkFileChooserDialog*)>;

    explicit DialogDriver(Answer answer);
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool answered() const { return answered_; }

private:
    static gboolean poll(gpointer self);

    Answer answer_;
    guint source_ = 0;
    int polls_ = 0;
    bool answered_ = false;
};

// The file chooser dialogs that exist now (created and not yet destroyed).
std::vector<GtkFileChooserDialog*> fileChooserDialogs();

// What the user sees in a dialog.
std::string currentFolder(GtkFileChooserDialog* dialog);
std::string currentName(GtkFileChooserDialog* dialog);
std::vector<std::string> filterNames(GtkFileChooserDialog* dialog);
std::string extraText(GtkFileChooserDialog* dialog);

// Types a name into a save dialog and presses the accept button.
void acceptName(GtkFileChooserDialog* dialog, const std::string& name);
