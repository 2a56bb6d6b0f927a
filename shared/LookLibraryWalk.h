#pragma once

#include <filesystem>
#include <vector>

// Appends the path of every look document (".x01", case-sensitive) below
// folder, depth first in the order the file system lists each folder. Names
// beginning with "." and the folders and files the library keeps for other
// uses are skipped at every depth. Links to folders are followed, except a
// link back to a folder the walk is inside. A folder that cannot be read, or
// an entry whose type cannot be told, is logged with the reason and left out;
// the walk goes on with the rest.
void getFileList(const std::filesystem::path &folder, std::vector<std::filesystem::path> &files);
