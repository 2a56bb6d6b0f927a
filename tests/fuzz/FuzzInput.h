#pragma once

// Helpers shared by the libFuzzer harnesses.

#include "TempDir.h"

#include "Spdlog/Spdlog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <iostream>

namespace fuzz {

// Writes the input to this process's one scratch file and returns its path,
// for readers that only take a file name. The file is rewritten for every
// input and removed at exit.
inline std::string asFile(const std::uint8_t *data, std::size_t size, const char *extension)
{
    static const TempDir folder;
    const std::string path = folder.file(std::string("input") + extension);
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
