#pragma once

// File-system helpers of the shared library. Kinds are those of the status
// query, which follows links. Nothing here catches: the platform's
// std::filesystem::filesystem_error reaches the caller.

#include <filesystem>
#include <functional>
#include <vector>

namespace vexa {

inline constexpr const char *kVexaBasePath = "TintoraAi";
inline constexpr const char *kVexaLogPath = "Logs";
inline constexpr const char *kVexaUtilPath = "vexa-shared";

// An empty filter accepts everything.
using PathFilter = std::function<bool(const std::filesystem::path &)>;

bool is_folder(const std::filesystem::path &path);
bool is_file(const std::filesystem::path &path);

// False on a file, true on an existing folder; otherwise creates that one
// folder, whose parent must exist.
bool create_folder(const std::filesystem::path &path);
// True when at least one folder was created.
bool create_folders(const std::filesystem::path &path);

// Only folders: removes everything below; true when anything was removed.
bool remove_folder(const std::filesystem::path &path);
// Only files, never folders; true when the file was removed.
bool remove_file(const std::filesystem::path &path);

// Whether the folder ancestor strictly contains path, comparing canonical
// forms component by component. False when ancestor is not a folder; path
// must exist.
bool is_ancestor(const std::filesystem::path &ancestor, const std::filesystem::path &path);

// Every non-folder entry of one folder the filter accepts, in reading order.
std::vector<std::filesystem::path> list_files_in_directory(const std::filesystem::path &folder,
                                                           const PathFilter &filter);

// The regular files of a folder tree the filter accepts: a folder's own files
// first, then each subfolder's listing in turn. Links to folders are followed,
// except back into a folder that is already being listed.
std::vector<std::filesystem::path> list_files_in_directory_recurisve(const std::filesystem::path &folder,
                                                                     const PathFilter &filter);

// The path itself when nothing is there, else stem_1.ext, stem_2.ext, ...:
// the first name nothing (not even a dangling link) takes. Only computed,
// nothing is reserved.
std::filesystem::path create_unique_file_name2(const std::filesystem::path &path);

// Application folders, created with their parents when missing. A runtime
// error when creation reports that nothing was created and no folder stands
// there (one made meanwhile by another caller is success).
std::filesystem::path vexa_app_shared_path();
std::filesystem::path vexa_app_log_path();
std::filesystem::path vexa_app_util_path();
std::filesystem::path vexa_app_per_user_path();

// Platform queries the application folders are built on: "/usr/local" and the
// user's home folder from the password database + "/.local/share". Neither
// needs to exist. The per-user one throws std::runtime_error when the
// password database has no absolute home folder for the user.
std::filesystem::path os_app_shared_path();
std::filesystem::path os_app_support_path();

} // namespace vexa
