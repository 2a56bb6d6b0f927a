#include "sources/LUTExport.h"

#include "sources/DefaultExtension.h"
#include "sources/FileChooser.h"
#include "sources/LatticeBake.h"

#include "shared/LUTLoader.h"
#include "shared/Logger.h"

#include <cstdint>
#include <vector>

namespace TintoraBeta2 {

namespace {

constexpr const char* kPrompt = "Specify a .cube file to save current settings as a 3D LUT to";

} // namespace

ExportResult exportLUT(const PluginParams& params, int size, const std::string& folder)
{
    // The look is evaluated first, so that a look that cannot be prepared
    // fails before the user is asked for anything.
    const std::vector<float> lattice = bakeLook(params, size);
    const std::string chosen = getFilename(true, params, size, folder, "", "cube", kPrompt);
    if (chosen.empty())
        return ExportResult::Cancelled;

    const std::string path = withDefaultExtension(chosen, "cube");
    if (LUTLoader::save(path, lattice, static_cast<std::uint32_t>(size), LUT3D))
        return ExportResult::Written;
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Cannot write the LUT to {}", path);
    return ExportResult::WriteFailed;
}

} // namespace TintoraBeta2
