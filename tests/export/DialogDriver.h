#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

// Plays the user of the next file chooser dialog. A GLib timeout, which runs
// inside the dialog's modal loop, waits until the dialog is ready for a user
// (on screen, with its folder shown, and whatever `ready` adds) and hands it
// to `answer`, which looks at it, fills it and responds; then it waits for
// the dialog to close. Each wait is bounded: a dialog that never becomes
// ready, or that stays open after its answer, is a test failure and is
// cancelled, so no test hangs on a dialog.
class DialogDriver
{
public:
    using Answer = std::function<void(GtkFileChooserDialog*)>;
    using Ready = std::function<bool(GtkFileChooserDialog*)>;

    explicit DialogDriver(Answer answer, Ready ready = {});
    ~DialogDriver();
    DialogDriver(const DialogDriver&) = delete;
    DialogDriver& operator=(const DialogDriver&) = delete;

    bool answered() const { return answered_; }

private:
    static gboolean poll(gpointer self);
    bool readyForAnswer(GtkFileChooserDialog* dialog) const;
    void answer(GtkFileChooserDialog* dialog);
    bool watchAnsweredDialog();
    bool waitForDialog();
    bool giveUp(const char* failure);

    Answer answer_;
    Ready ready_;
    guint source_ = 0;
    gint64 deadline_ = 0;
    bool answered_ = false;
    // Cleared by GLib when the dialog is destroyed.
    GtkWidget* answeredDialog_ = nullptr;
};

// The file chooser dialogs that exist now (created and not yet destroyed).
std::vector<GtkFileChooserDialog*> fileChooserDialogs();

// What the user sees in a dialog.
std::string currentFolder(GtkFileChooserDialog* dialog);
std::string currentName(GtkFileChooserDialog* dialog);
std::string chosenFile(GtkFileChooserDialog* dialog);
std::vector<std::string> filterNames(GtkFileChooserDialog* dialog);
std::string extraText(GtkFileChooserDialog* dialog);

// Types a name into a save dialog and presses the accept button.
void acceptName(GtkFileChooserDialog* dialog, const std::string& name);

// Clicks path in an open dialog's file list and tells whether the dialog
// holds it as its choice now. While the dialog still loads its folder the
// click may be lost, so a driver asks again until it holds.
bool selects(GtkFileChooserDialog* dialog, const std::string& path);
