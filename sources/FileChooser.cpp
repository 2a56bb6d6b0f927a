/*
 * Builds a request from the caller's arguments and hands it to the dialog module's chooser. A name
 * is proposed only when saving.
 */
#include "sources/FileChooser.h"

#include "sources/DefaultFilename.h"
#include "sources/DialogModule.h"
#include "sources/FileNameFromText.h"

namespace TintoraBeta2 {

std::string getFilename(bool save, const PluginParams& params, int size, const std::string& folder,
                        const std::string& name, const std::string& extension, const std::string& prompt)
{
    // Without dialogs the empty path comes back, which callers read as a cancel.
    const DialogTable* dialogs = openDialogs();
    if (!dialogs)
        return {};
    FileDialogRequest request;
    request.save = save;
    request.folder = folder;
    if (save) {
        request.proposedName = fileNameFromText(name);
        // An empty or dot-only name falls back to the look's default: ".." with no LUTs and size
        // 33 proposes "Untitled-33".
        if (request.proposedName.empty())
            request.proposedName = getDefaultFilename(params, size);
    }
    request.extension = extension;
    request.prompt = prompt;
    return dialogs->chooseFile(request);
}

} // namespace TintoraBeta2
