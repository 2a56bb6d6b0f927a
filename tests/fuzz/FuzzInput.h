#pragma once

// Helpers shared by the libFuzzer harnesses.

#include "Spdlog/Spdlog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <iostream>
#include <unistd.h>

namespace fuzz {

// Writes the input to this process's one scratch file and returns its path,
// for readers that only take a file name. The file is rewritten for every
// input and removed at exit.
inline std::string asFile(const std::uint8_t *data, std::size_t size, const char *extension)
{
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "shadeforge-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        static const std::string made = pattern;
        std::atexit([] { std::filesystem::remove_all(made); });
        return std::filesystem::path(made);
    }();
    const std::string path = (folder / (std::string("input") + extension)).string();
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char *>(data),
                                                                   static_cast<std::streamsize>(size));
    return path;
}

// The readers report what they refuse on standard output and through the
// default logger; at fuzzing speed that is only noise.
inline void silenceReports()
{
    spdlog::set_level(spdlog::level::off);
    std::cout.setstate(std::ios::failbit);
}

// A harness's own check failed: libFuzzer reports the input that did it.
inline void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace fuzz
