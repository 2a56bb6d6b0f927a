#include "shared/LookLibraryWalk.h"

#include "shared/Logger.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <set>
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

// A folder as the file system knows it, whatever path or link reached it.
struct FolderIdentity {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderIdentity &) const = default;
};

struct Entry {
    fs::path path;
    bool isFolder;
};

struct Listing {
    FolderIdentity identity;
    std::vector<Entry> entries;
};

class OpenFolder {
public:
    explicit OpenFolder(const fs::path &folder)
        : m_folder(::opendir(folder.c_str()))
    {
    }
    ~OpenFolder()
    {
        if (m_folder)
            ::closedir(m_folder);
    }
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    DIR *get() const { return m_folder; }

private:
    DIR *m_folder;
};

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

// Whether the entry name of the open folder is a folder, following links
// (relative to the open folder, so a deep path is not resolved again). A
// dangling link is no folder and counts as a file.
std::optional<bool> isFolder(int folder, const dirent &entry, const fs::path &path)
{
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat target{};
    if (::fstatat(folder, entry.d_name, &target, 0) == 0)
        return S_ISDIR(target.st_mode);
    if (errno == ENOENT)
        return false;
    logUnreadable(path, lastError());
    return std::nullopt;
}

// The folder's identity and the entries the walk considers, read to the end
// before any of them is walked, so that a deep library never holds more than
// one folder open at a time. Nothing when folder cannot be read to its end.
std::optional<Listing> listEntries(const fs::path &folder)
{
    const OpenFolder open(folder);
    struct stat info{};
    if (!open.get() || ::fstat(::dirfd(open.get()), &info) != 0) {
        logUnreadable(folder, lastError());
        return std::nullopt;
    }
    Listing listing{{info.st_dev, info.st_ino}, {}};
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(open.get());
        if (!entry)
            break;
        // "." and ".." begin with a dot.
        const std::string name = entry->d_name;
        if (isSkipped(name))
            continue;
        fs::path path = folder / name;
        if (const auto folderEntry = isFolder(::dirfd(open.get()), *entry, path))
            listing.entries.push_back({std::move(path), *folderEntry});
    }
    if (errno != 0) {
        logUnreadable(folder, lastError());
        return std::nullopt;
    }
    return listing;
}

// Lists the looks of folder in order and hands each subfolder to enter at
// once, so that its looks precede the rest of folder's. shouldWalk decides
// from the folder's identity whether it is walked at all. False when folder
// itself cannot be read.
template <typename ShouldWalk, typename EnterFolder>
bool listFolder(const fs::path &folder, std::vector<fs::path> &files, ShouldWalk shouldWalk, EnterFolder enter)
{
    const std::optional<Listing> listing = listEntries(folder);
    if (!listing)
        return false;
    if (!shouldWalk(listing->identity))
        return true;
    for (const Entry &entry : listing->entries) {
        if (entry.isFolder)
            enter(entry.path);
        else if (entry.path.extension() == ".x01")
            files.push_back(entry.path);
    }
    return true;
}

// walked holds every folder this top folder's walk has been in, the library
// itself included: a folder that links reach again is not walked again, and a
// link back up ends there.
void enterFolder(const fs::path &folder, std::set<FolderIdentity> &walked, std::vector<fs::path> &files)
{
    listFolder(
        folder, files, [&](const FolderIdentity &identity) { return walked.insert(identity).second; },
        [&](const fs::path &subfolder) { enterFolder(subfolder, walked, files); });
}

} // namespace

bool getFileList(const fs::path &folder, std::vector<fs::path> &files)
{
    std::optional<FolderIdentity> library;
    // A look's category comes from its top folder, so a look that two top
    // folders reach is listed under each.
    return listFolder(
        folder, files,
        [&](const FolderIdentity &identity) {
            library = identity;
            return true;
        },
        [&](const fs::path &topFolder) {
            std::set<FolderIdentity> walked{*library};
            enterFolder(topFolder, walked, files);
        });
}
