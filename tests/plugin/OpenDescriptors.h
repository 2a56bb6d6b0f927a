#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

// What each open descriptor of the process refers to, sorted.
inline std::vector<std::string> openDescriptors()
{
    std::vector<std::string> targets;
    for (const std::filesystem::directory_entry &entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink(entry.path(), error);
        // A descriptor closed meanwhile has no target left.
        if (!error)
            targets.push_back(target.string());
    }
    std::ranges::sort(targets);
    return targets;
}
