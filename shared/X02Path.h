#pragma once

#include <string>

// Folders of the application folder tree. Values above 8 select the root.
enum X02PATH : unsigned {
    X02PATH_ROOT = 0,
    X02PATH_USER_REFERENCES = 1,
    X02PATH_USER_SHOWLOOKS = 2,
    X02PATH_VEXA_REFERENCES = 3,
    X02PATH_VEXA_SHOWLOOKS = 4,
    X02PATH_VEXA_SHARED = 5,
    X02PATH_LOOK_LIBRARY = 6,
    X02PATH_LOGS = 7,
    X02PATH_CONFIGS = 8,
};

// The install root, trailing slash included. A constant on purpose: nothing
// outside the program can move where it writes.
inline constexpr const char *kX02InstallRoot = "/usr/local/TintoraAi/";

// The folder's path, creating the root and the folder when they are missing.
// The root (selector 0 or above 8) keeps its trailing slash, other folders
// have none. Answers an empty text when a folder could not be made; raises
// std::filesystem::filesystem_error on file-system errors.
std::string getX02Path(X02PATH which);

namespace detail {
// The same lookup under another root (for tests); root ends with "/".
std::string getX02PathUnder(const std::string &root, X02PATH which);
} // namespace detail
