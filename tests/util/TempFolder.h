/*
 * Holds a fresh folder made by mkdtemp under the system temporary folder and removes it, with
 * everything in it, when destroyed; copying is deleted so that only one object ever removes a
 * given folder.
 */
#pragma once

// A fresh folder under the system's temporary folder, removed with
// everything in it when the test ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "vexa-util-XXXXXX").string();
        // mkdtemp rewrites the trailing XXXXXX in place, which is why the pattern's own buffer is
        // passed.
        if (!mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category(), "mkdtemp");
        m_path = pattern;
    }
    TempFolder(const TempFolder &) = delete;
    TempFolder &operator=(const TempFolder &) = delete;
    ~TempFolder()
    {
        std::error_code ignored;
        // Owner permissions are added first, so a test that locked the folder cannot block its
        // removal; errors land in ignored instead of throwing.
        std::filesystem::permissions(m_path, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(m_path, ignored);
    }

    const std::filesystem::path &path() const { return m_path; }

private:
    std::filesystem::path m_path;
};
