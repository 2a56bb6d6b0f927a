#include "shared/LookLibraryWalk.h"

#include "shared/Logger.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <optional>
#include <set>
#include <string_view>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 6> kSkippedNames{
    "lut_import_ODT", "Show_Looks", "lut_import_IDT", "shadeforge_negative_gamut-raw", "UtilityX01s", "gamut_limit",
};

bool isSkipped(const std::string &name)
{
    return name.starts_with('.') || std::ranges::find(kSkippedNames, name) != kSkippedNames.end();
}

void logUnreadable(const std::string &path, const std::error_code &error)
{
    SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Unable to read look library folder {}: {}", path, error.message());
}

// A folder as the file system knows it, whatever path or link reached it.
struct FolderIdentity {
    dev_t device;
    ino_t inode;
    auto operator<=>(const FolderIdentity &) const = default;
};

std::error_code lastError()
{
    return {errno, std::generic_category()};
}

// The last component of a path the walk built.
std::string nameIn(const std::string &path)
{
    return path.substr(path.rfind('/') + 1);
}

// A folder open for listing, or why it could not be opened.
class OpenFolder {
public:
    // Opens path: relative to parent while parent is open, so that a deep
    // path is not resolved again from the top, else by the whole path. A
    // path too long for the system to open is not opened either way: looks
    // below it could not be read by their paths.
    static OpenFolder at(const std::string &path, const OpenFolder *parent = nullptr)
    {
        OpenFolder folder;
        if (path.size() >= PATH_MAX) {
            folder.m_error = std::make_error_code(std::errc::filename_too_long);
            return folder;
        }
        constexpr int kFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
        const int fd = parent && parent->isOpen() ? ::openat(parent->fd(), nameIn(path).c_str(), kFlags)
                                                  : ::open(path.c_str(), kFlags);
        if (fd != -1)
            folder.m_folder = ::fdopendir(fd);
        if (!folder.m_folder) {
            folder.m_error = lastError();
            if (fd != -1)
                ::close(fd);
        }
        return folder;
    }

    OpenFolder(OpenFolder &&other) noexcept
        : m_folder(std::exchange(other.m_folder, nullptr)), m_error(other.m_error)
    {
    }
    OpenFolder &operator=(OpenFolder &&) = delete;
    ~OpenFolder() { close(); }

    void close()
    {
        if (m_folder)
            ::closedir(std::exchange(m_folder, nullptr));
    }
    bool isOpen() const { return m_folder != nullptr; }
    int fd() const { return ::dirfd(m_folder); }
    DIR *stream() const { return m_folder; }
    std::error_code error() const { return m_error; }

private:
    OpenFolder() = default;

    DIR *m_folder = nullptr;
    std::error_code m_error;
};

std::optional<FolderIdentity> identify(const OpenFolder &folder, const std::string &path)
{
    struct stat info{};
    if (::fstat(folder.fd(), &info) != 0) {
        logUnreadable(path, lastError());
        return std::nullopt;
    }
    return FolderIdentity{info.st_dev, info.st_ino};
}

// Appends name to the path of its folder.
void appendName(std::string &path, std::string_view name)
{
    if (!path.ends_with('/'))
        path += '/';
    path += name;
}

// Whether the entry of the open folder is a folder, following links. A
// dangling link is no folder and counts as a file.
std::optional<bool> isFolder(const OpenFolder &folder, const dirent &entry, const std::string &folderPath)
{
    if (entry.d_type != DT_LNK && entry.d_type != DT_UNKNOWN)
        return entry.d_type == DT_DIR;
    struct stat target{};
    if (::fstatat(folder.fd(), entry.d_name, &target, 0) == 0)
        return S_ISDIR(target.st_mode);
    const std::error_code error = lastError();
    if (error == std::errc::no_such_file_or_directory)
        return false;
    std::string path = folderPath;
    appendName(path, entry.d_name);
    logUnreadable(path, error);
    return std::nullopt;
}

struct Entry {
    std::string name;
    bool isFolder;
};

// The entries the walk considers, read to the end before any of them is
// walked. Nothing when the folder cannot be read to its end.
std::optional<std::vector<Entry>> readEntries(const OpenFolder &folder, const std::string &path)
{
    std::vector<Entry> entries;
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(folder.stream());
        if (!entry)
            break;
        // "." and ".." begin with a dot.
        std::string name = entry->d_name;
        if (isSkipped(name))
            continue;
        if (const auto folderEntry = isFolder(folder, *entry, path))
            entries.push_back({std::move(name), *folderEntry});
    }
    if (errno != 0) {
        logUnreadable(path, lastError());
        return std::nullopt;
    }
    return entries;
}

// How many folders above the one being walked may stay open so that their
// later subfolders open relative to them; past that, those open by path. A
// host has only so many descriptors to spare.
constexpr int kHeldFolders = 32;

// A folder the walk is in: its entries, read to the end, and the next one
// to take. It stays open while it has subfolders left to open and the
// folders held above it leave room, so a chain of single folders holds one
// folder open at a time.
struct Level {
    OpenFolder folder;
    // Where this folder's path ends in the walk's path.
    std::size_t pathLength;
    std::vector<Entry> entries;
    std::size_t next;
    std::ptrdiff_t foldersLeft;
    int heldAbove;
};

// The folder at path as a level of the walk, if shouldWalk, told the
// folder's identity, wants it walked. Nothing when it is not walked or
// cannot be read; the latter is logged.
template <typename ShouldWalk>
std::optional<Level> enterFolder(OpenFolder folder, const std::string &path, int heldAbove, ShouldWalk shouldWalk)
{
    if (!folder.isOpen()) {
        logUnreadable(path, folder.error());
        return std::nullopt;
    }
    const std::optional<FolderIdentity> identity = identify(folder, path);
    if (!identity || !shouldWalk(*identity))
        return std::nullopt;
    std::optional<std::vector<Entry>> entries = readEntries(folder, path);
    if (!entries)
        return std::nullopt;
    const auto folders = std::ranges::count_if(*entries, &Entry::isFolder);
    return Level{std::move(folder), path.size(), std::move(*entries), 0, folders, heldAbove};
}

} // namespace

// The walk lists each folder's entries in order and enters a subfolder as
// soon as it comes to it, so that the subfolder's looks precede the rest of
// the folder's. The folders it is in are kept on the heap, so that however
// deep the library, the walk needs no more of the thread's stack.
bool getFileList(const fs::path &folder, std::vector<fs::path> &files)
{
    // Paths are plain text while the walk builds them: a path object of a
    // deep folder holds one object per component, and building one per level
    // made a deep walk's cost grow with the square of its depth. The walk
    // keeps one path, of the entry it is at.
    std::string path = folder.native();
    std::optional<FolderIdentity> library;
    std::optional<Level> root = enterFolder(OpenFolder::at(path), path, 0, [&](const FolderIdentity &identity) {
        library = identity;
        return true;
    });
    if (!root)
        return false;
    std::vector<Level> levels;
    levels.push_back(std::move(*root));
    // Every folder the current top folder's walk has been in, the library
    // itself included: a folder that links reach again is not walked again,
    // and a link back up ends there.
    std::set<FolderIdentity> walked;
    while (!levels.empty()) {
        Level &level = levels.back();
        path.resize(level.pathLength);
        if (level.next == level.entries.size()) {
            levels.pop_back();
            continue;
        }
        const Entry &entry = level.entries[level.next++];
        appendName(path, entry.name);
        if (!entry.isFolder) {
            // No listed name begins with ".", so this is the extension.
            if (entry.name.ends_with(".x01"))
                files.emplace_back(path);
            continue;
        }
        // A look's category comes from its top folder, so a look that two
        // top folders reach is listed under each.
        if (levels.size() == 1)
            walked = {*library};
        OpenFolder subfolder = OpenFolder::at(path, &level.folder);
        const bool keepOpen = --level.foldersLeft > 0 && level.heldAbove < kHeldFolders;
        if (!keepOpen)
            level.folder.close();
        std::optional<Level> below = enterFolder(std::move(subfolder), path, level.heldAbove + (keepOpen ? 1 : 0),
                                                 [&](const FolderIdentity &identity) {
                                                     return walked.insert(identity).second;
                                                 });
        if (below)
            levels.push_back(std::move(*below));
    }
    return true;
}
