/*
 * Exports and imports a look as an .x01 document. Export first asks for the document's name, note,
 * categories and tags, then for a file. Import only asks for a file and lets LUTLoader fill
 * params. Cancelled dialogs and standard exceptions become results instead of propagating.
 */
#include "sources/LookDocumentActions.h"

#include "sources/DefaultExtension.h"
#include "sources/DialogModule.h"
#include "sources/FileChooser.h"

#include "shared/LUTLoader.h"
#include "shared/Logger.h"

#include <exception>
#include <string>

namespace TintoraBeta2 {

namespace {

constexpr const char *kExportPrompt = "Specify an .x01 file to save current settings to";
constexpr const char *kImportPrompt = "Specify an .x01 file to load current settings fom";

} // namespace

ExportResult exportX01(const PluginParams &params)
{
    std::string name, note, categories, tags;
    const DialogTable *dialogs = openDialogs();
    // A describeExport answer of 0 counts as the user cancelling.
    if (!dialogs || dialogs->describeExport(name, note, categories, tags) == 0)
        return ExportResult::Cancelled;
    // Size 1 only feeds the fallback name: with an empty name and no LUTs the dialog proposes
    // "Untitled-1".
    const std::string chosen = getFilename(true, params, 1, "", name, "x01", kExportPrompt);
    if (chosen.empty())
        return ExportResult::Cancelled;

    const std::string path = withDefaultExtension(chosen, "x01");
    // Only std::exception is caught and turned into WriteFailed; other thrown types still
    // propagate.
    try {
        LUTLoader::exportX01(path, params, name, note, categories, tags);
        return ExportResult::Written;
    } catch (const std::exception &error) {
        SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Cannot write the look to {}: {}", path, error.what());
        return ExportResult::WriteFailed;
    }
}

bool importX01(PluginParams &params)
{
    const std::string path = getFilename(false, params, 1, "", "", "x01", kImportPrompt);
    if (path.empty())
        return false;
    // The reader logs why a document does not read; what it throws on top
    // (a file-system error) is no reason to fail the host's action.
    try {
        return LUTLoader::importX01(path, params);
    } catch (const std::exception &error) {
        SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Cannot read the look {}: {}", path, error.what());
        return false;
    }
}

} // namespace TintoraBeta2
