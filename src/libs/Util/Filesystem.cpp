/*
 * Thin wrappers over std::filesystem that test, create and remove files and folders, plus an
 * ancestry test on canonical paths. Each removal first checks what kind of entry the path is, so
 * the folder helper never removes a file and the file helper never removes a folder.
 */
#include "Util/Filesystem.h"

namespace fs = std::filesystem;

namespace vexa {

bool is_folder(const fs::path &path)
{
    return fs::is_directory(path);
}

bool is_file(const fs::path &path)
{
    return fs::is_regular_file(path);
}

bool create_folder(const fs::path &path)
{
    // A file already at the path makes creation fail, while an existing folder counts as success.
    if (is_file(path))
        return false;
    if (is_folder(path))
        return true;
    return fs::create_directory(path);
}

bool create_folders(const fs::path &path)
{
    return fs::create_directories(path);
}

bool remove_folder(const fs::path &path)
{
    // A link to a folder counts as a folder; remove_all takes the link only.
    return is_folder(path) && fs::remove_all(path) > 0;
}

bool remove_file(const fs::path &path)
{
    return is_file(path) && fs::remove(path);
}

bool is_ancestor(const fs::path &ancestor, const fs::path &path)
{
    if (!is_folder(ancestor))
        return false;
    const fs::path canonicalAncestor = fs::canonical(ancestor);
    // Both paths are made canonical, so links and .. segments cannot hide or fake the relation.
    // The comparison runs only after stepping up, so a path is never its own ancestor.
    fs::path current = fs::canonical(path);
    while (current != current.root_path()) {
        fs::path parent = current.parent_path();
        // This stops the loop for a path whose parent is itself.
        if (parent == current)
            return false;
        current = std::move(parent);
        if (current == canonicalAncestor)
            return true;
    }
    return false;
}

} // namespace vexa
