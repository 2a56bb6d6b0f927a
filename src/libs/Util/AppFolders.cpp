#include "Util/Filesystem.h"

#include <stdexcept>

namespace fs = std::filesystem;

namespace vexa {
namespace {

// Whatever already stands at the path is taken as it is, even a file.
// Creation that reports nothing created usually means another caller made the
// folder after the test: a folder standing there now is success.
fs::path ensureFolder(const fs::path &folder, const char *failureText)
{
    if (fs::exists(folder))
        return folder;
    if (!create_folders(folder) && !is_folder(folder))
        throw std::runtime_error(failureText);
    return folder;
}

constexpr const char *kVexaPathFailure = "Failed to create vexa path!";
constexpr const char *kLogPathFailure = "Failed to create log path!";

} // namespace

fs::path vexa_app_shared_path()
{
    return ensureFolder(os_app_shared_path() / kVexaBasePath, kVexaPathFailure);
}

fs::path vexa_app_log_path()
{
    return ensureFolder(vexa_app_shared_path() / kVexaLogPath, kLogPathFailure);
}

fs::path vexa_app_util_path()
{
    return ensureFolder(vexa_app_shared_path() / kVexaUtilPath, kLogPathFailure);
}

fs::path vexa_app_per_user_path()
{
    return ensureFolder(os_app_support_path() / kVexaBasePath, kVexaPathFailure);
}

} // namespace vexa
