#pragma once

#include <filesystem>
#include <vector>

// Appends the path of every look document (".x01", case-sensitive) below
// folder, depth first in the order the file system lists each folder. Names
// beginning with "." and the folders and files the library keeps for other
// uses are skipped at every depth. Links to folders are followed; within one
// top folder of the library each folder is walked once, however many links
// reach it, and a link back up is not walked. Folders open relative to their
// parent, and only a few stay open at a time; depth costs the walk memory,
// not stack, so it may run on a thread with a small stack. A folder that
// cannot be read, its path being too long to open included, or an entry
// whose type cannot be told, is logged with the reason and left out; the
// walk goes on with the rest. False when folder itself cannot be read, which
// may pass by the next walk.
bool getFileList(const std::filesystem::path &folder, std::vector<std::filesystem::path> &files);
