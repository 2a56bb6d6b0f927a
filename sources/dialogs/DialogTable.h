#pragma once

#include <string>

// What the plug-in and its dialog module agree on. The module is the only
// part of the bundle that links GTK; the plug-in loads it the first time a
// dialog is needed, so that a host without GTK still loads the bundle and
// renders. Both are built together from these sources with one compiler, so
// the table passes C++ types.
namespace TintoraBeta2 {

// The module's file, beside the plug-in's binary in the bundle.
inline constexpr const char *kDialogModuleFile = "ShadeforgeDialogs.so";
// The one symbol the module exports: ShadeforgeDialogTable.
inline constexpr const char *kDialogTableSymbol = "ShadeforgeDialogTable";

struct FileDialogRequest {
    bool save = false;
    // The folder the dialog opens in; "" leaves it to GTK (the working
    // folder for saving, recent files for opening).
    std::string folder;
    // The name a save dialog proposes.
    std::string proposedName;
    std::string extension;
    std::string prompt;
};

struct DialogTable {
    // Starts GTK on the calling thread, without letting it touch the process
    // locale; false when no display can be opened. Every other entry needs
    // it to have answered true on this thread.
    bool (*startGtk)();
    // Runs one modal file chooser; the accepted absolute path, or "".
    std::string (*chooseFile)(const FileDialogRequest &request);
    // Runs the export window over the caller's four texts (ExportWindow):
    // 1 after OK, which wrote them; 0 otherwise, with the texts untouched.
    int (*describeExport)(std::string &name, std::string &note, std::string &categories, std::string &tags);
};

} // namespace TintoraBeta2
