#include "sources/dialogs/DialogTable.h"

#include "sources/dialogs/FileDialog.h"
#include "sources/dialogs/GtkStartup.h"

extern "C" __attribute__((visibility("default"))) const TintoraBeta2::DialogTable *ShadeforgeDialogTable()
{
    static const TintoraBeta2::DialogTable table{
        .startGtk = &TintoraBeta2::startGtk,
        .chooseFile = &TintoraBeta2::chooseFile,
    };
    return &table;
}
