#pragma once

#include "shared/X02Path.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>

// Look documents as the library pass sees them: NAME, UID and CATS, plus
// whatever other elements a case needs.
inline void writeLookDocument(const std::filesystem::path &file, const std::string &name,
                              const std::optional<std::string> &uid, const std::string &categories = "",
                              const std::string &moreElements = "")
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<x01Doc>\n  <NAME>" << name << "</NAME>\n";
    if (uid)
        out << "  <UID>" << *uid << "</UID>\n";
    if (!categories.empty())
        out << "  <CATS>" << categories << "</CATS>\n";
    out << moreElements << "</x01Doc>\n";
}

// These tests write into the application tree: only ever a private one.
inline void requireIsolatedTree()
{
    const char *isolated = std::getenv("SHADEFORGE_ISOLATED");
    if (!isolated || std::string(isolated) != "1")
        throw std::runtime_error("run this test through tests/isolated-tree");
}

// The look library folder of the (private) application tree.
inline std::filesystem::path lookLibrary()
{
    requireIsolatedTree();
    return getX02Path(X02PATH_LOOK_LIBRARY);
}
