#pragma once

#include "TempDir.h"
#include "shared/FileArchive.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// A copy of the built bundle's binary in folder, without a data.bin.
inline std::filesystem::path copyOfTheBundleBinary(const std::string &bundlePath, const TempDir &folder)
{
    const std::filesystem::path copy = folder.path() / "Shadeforge.ofx.bundle";
    const std::filesystem::path binary = std::filesystem::path("Contents") / "Linux-x86-64" / "Shadeforge.ofx";
    std::filesystem::create_directories(copy / binary.parent_path());
    std::filesystem::copy_file(std::filesystem::path(bundlePath) / binary, copy / binary);
    return copy;
}

// The built bundle's data.bin with one entry changed (or left out when its
// new bytes are null), packed into the bundle copy at copy. The new file
// takes the place of any earlier one by a rename, as an update installs it.
inline void packChangedArchive(const std::string &bundlePath, const std::filesystem::path &copy,
                               const std::string &changed, const std::string *bytes)
{
    FileArchive original;
    ASSERT_TRUE(original.openArchive(bundlePath + "/Contents/Resources/data.bin"));
    const TempDir staging;
    FileArchive packed;
    int index = 0;
    for (const std::string &name : original.files()) {
        std::vector<std::uint8_t> payload;
        ASSERT_TRUE(original.readFile(name, payload)) << name;
        payload.pop_back(); // the zero byte the reader appends
        std::string content(payload.begin(), payload.end());
        if (name == changed) {
            if (!bytes)
                continue;
            content = *bytes;
        }
        const std::string file = staging.file(std::to_string(index++));
        std::ofstream(file, std::ios::binary) << content;
        ASSERT_TRUE(packed.addFile(file, name)) << name;
    }
    const std::filesystem::path resources = copy / "Contents" / "Resources";
    std::filesystem::create_directories(resources);
    ASSERT_TRUE(packed.writeArchive((resources / "data.bin.new").string()));
    std::filesystem::rename(resources / "data.bin.new", resources / "data.bin");
}
