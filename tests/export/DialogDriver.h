#pragma once

#include "WindowDriver.h"

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

// Plays the user of the next file chooser dialog: a window driver that
// waits until the dialog is ready for a user (on screen, with its folder
// shown, and whatever `ready` adds) and hands it to `answer`, which looks at
// it, fills it and responds.
class DialogDriver : public WindowDriver
{
public:
    using Answer = std::function<void(GtkFileChooserDialog*)>;
    using Ready = std::function<bool(GtkFileChooserDialog*)>;

    explicit DialogDriver(Answer answer, Ready ready = {});
};

// The file chooser dialogs that exist now (created and not yet destroyed).
std::vector<GtkFileChooserDialog*> fileChooserDialogs();
// Finds the first of them for a driver.
WindowDriver::Find findFileChooser();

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

// One step of a user who picks an existing file in an open dialog: shows the
// file's folder, selects the file once the folder has loaded, and accepts
// once the selection holds.
bool pickFile(GtkWindow* dialog, const std::string& path);

// The same user typing the path of a file that the dialog's filter hides
// into its location field (Ctrl+L) once the file's folder has loaded, and
// accepting it.
bool typeFile(GtkWindow* dialog, const std::string& path);
