/*
 * Maps a folder selector to a path under a root, creating the root and then the folder when they
 * are missing. When creation fails, it logs the failure and returns empty text. getX02Path fixes
 * the root to the install root, while the detail function takes any root.
 */
#include "shared/X02Path.h"

#include "shared/Logger.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char *folderText(X02PATH which)
{
    switch (which) {
    case X02PATH_USER_REFERENCES: return "User-references";
    case X02PATH_USER_SHOWLOOKS: return "User-showlooks";
    case X02PATH_VEXA_REFERENCES: return "vexa-references";
    case X02PATH_VEXA_SHOWLOOKS: return "vexa-showlooks";
    case X02PATH_VEXA_SHARED: return "vexa-shared";
    case X02PATH_LOOK_LIBRARY: return "vexa-shared/Tintora_X01s";
    case X02PATH_LOGS: return "Logs";
    case X02PATH_CONFIGS: return "Configs";
    // The root and any value outside the enum give null, and getX02PathUnder then returns the root
    // itself.
    case X02PATH_ROOT: break;
    }
    return nullptr;
}

// A creation that reports nothing created means someone else made the path in
// the meantime: that is success when a folder now stands there.
bool createdOrPresent(bool created, const std::string &path)
{
    return created || fs::is_directory(path);
}

} // namespace

namespace detail {

std::string getX02PathUnder(const std::string &root, X02PATH which)
{
    if (!fs::exists(fs::status(root)) && !createdOrPresent(fs::create_directory(root), root)) {
        SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Unable to create TintoraAi folder");
        return {};
    }
    const char *folder = folderText(which);
    if (!folder)
        return root;
    // This is plain concatenation, so root must end in a slash: "/r/" and "Logs" give "/r/Logs".
    const std::string path = root + folder;
    if (fs::exists(fs::status(path)))
        return path;
    // create_directories also makes the intermediate vexa-shared folder that the look library's
    // path needs.
    if (!createdOrPresent(fs::create_directories(path), path)) {
        SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Unable to create folder {}", path);
        return {};
    }
    return path;
}

} // namespace detail

std::string getX02Path(X02PATH which)
{
    return detail::getX02PathUnder(kX02InstallRoot, which);
}
