/*
 * Exports the one C symbol the plug-in looks up in the dialog module, answering a table of entry
 * points for starting GTK, choosing a file and describing an export.
 */
#include "sources/dialogs/DialogTable.h"

#include "sources/dialogs/ExportWindow.h"
#include "sources/dialogs/FileDialog.h"
#include "sources/dialogs/GtkStartup.h"

extern "C" __attribute__((visibility("default"))) const TintoraBeta2::DialogTable *ShadeforgeDialogTable()
{
    using TintoraBeta2::ExportWindow;
    // A function-local static, built once on the first call, so the returned pointer stays valid
    // while the module is loaded.
    static const TintoraBeta2::DialogTable table{
        .startGtk = &TintoraBeta2::startGtk,
        .chooseFile = &TintoraBeta2::chooseFile,
        .describeExport = [](std::string &name, std::string &note, std::string &categories, std::string &tags) {
            return ExportWindow(&name, &note, &categories, &tags).DoModal();
        },
    };
    return &table;
}
