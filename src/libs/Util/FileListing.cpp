/*
 * Lists the files in a folder, keeping those a caller-supplied filter accepts, either from the
 * folder alone or from its whole tree. The recursive form goes depth first. It keeps a stack of
 * the canonical folder paths on the current branch, so a folder link pointing back up the branch
 * is skipped instead of looped through. A path that is not a folder gives an empty list.
 */
#include "Util/Filesystem.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace vexa {
namespace {

bool accepts(const PathFilter &filter, const fs::path &candidate)
{
    // An empty filter accepts every path.
    return !filter || filter(candidate);
}

// descent holds the canonical folders being listed, outermost first: a link
// back into one of them would repeat the listing without end.
void listTree(const fs::path &folder, const PathFilter &filter, std::vector<fs::path> &descent,
              std::vector<fs::path> &files)
{
    std::vector<fs::path> subfolders;
    // Subfolders are collected first and entered only after this loop, so each folder's own files
    // come before those of its subfolders.
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        if (entry.is_directory())
            subfolders.push_back(entry.path());
        else if (entry.is_regular_file() && accepts(filter, entry.path()))
            files.push_back(entry.path());
    }
    for (const fs::path &subfolder : subfolders) {
        // Folders are compared in canonical form, so a link and the folder it names count as the
        // same folder.
        fs::path canonical = fs::canonical(subfolder);
        if (std::find(descent.begin(), descent.end(), canonical) != descent.end())
            continue;
        descent.push_back(std::move(canonical));
        listTree(subfolder, filter, descent, files);
        descent.pop_back();
    }
}

} // namespace

std::vector<fs::path> list_files_in_directory(const fs::path &folder, const PathFilter &filter)
{
    std::vector<fs::path> files;
    if (!is_folder(folder))
        return files;
    // Unlike the recursive form, this keeps any entry that is not a folder and that the filter
    // accepts, not only regular files.
    for (const fs::directory_entry &entry : fs::directory_iterator(folder)) {
        if (!entry.is_directory() && accepts(filter, entry.path()))
            files.push_back(entry.path());
    }
    return files;
}

std::vector<fs::path> list_files_in_directory_recurisve(const fs::path &folder, const PathFilter &filter)
{
    std::vector<fs::path> files;
    if (!is_folder(folder))
        return files;
    // The starting folder is on the stack from the start, so a link back to it is also skipped.
    std::vector<fs::path> descent{fs::canonical(folder)};
    listTree(folder, filter, descent, files);
    return files;
}

} // namespace vexa
