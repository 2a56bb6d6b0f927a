#include "shared/LookLibraryWalk.h"

#include "shared/Logger.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <system_error>

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 6> kSkippedNames{
    "lut_import_ODT", "Show_Looks", "lut_import_IDT", "shadeforge_negative_gamut-raw", "UtilityX01s", "gamut_limit",
};

bool isSkipped(const std::string &name)
{
    return name.starts_with('.') || std::ranges::find(kSkippedNames, name) != kSkippedNames.end();
}

void logUnreadable(const fs::path &path, const std::error_code &error)
{
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Unable to read look library folder {}: {}", path.string(),
                        error.message());
}

void enterFolder(const fs::path &folder, std::vector<fs::path> &walking, std::vector<fs::path> &files);

void listFolder(const fs::path &folder, std::vector<fs::path> &walking, std::vector<fs::path> &files)
{
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    for (; !error && entries != fs::directory_iterator(); entries.increment(error)) {
        const fs::path &path = entries->path();
        if (isSkipped(path.filename().string()))
            continue;
        // The status of a link's target, so that links to folders are walked;
        // a dangling link is no folder and counts as a file.
        std::error_code statusError;
        const fs::file_status status = entries->status(statusError);
        if (statusError && status.type() != fs::file_type::not_found) {
            logUnreadable(path, statusError);
            continue;
        }
        if (fs::is_directory(status))
            enterFolder(path, walking, files);
        else if (path.extension() == ".x01")
            files.push_back(path);
    }
    if (error)
        logUnreadable(folder, error);
}

// walking holds the canonical folders the walk is inside: a link back to one
// of them would repeat the walk without end.
void enterFolder(const fs::path &folder, std::vector<fs::path> &walking, std::vector<fs::path> &files)
{
    std::error_code error;
    fs::path canonical = fs::canonical(folder, error);
    if (error) {
        logUnreadable(folder, error);
        return;
    }
    if (std::ranges::find(walking, canonical) != walking.end())
        return;
    walking.push_back(std::move(canonical));
    listFolder(folder, walking, files);
    walking.pop_back();
}

} // namespace

void getFileList(const fs::path &folder, std::vector<fs::path> &files)
{
    std::vector<fs::path> walking;
    enterFolder(folder, walking, files);
}
