#pragma once

// What the tests of ReplacingFile write, read back and report.

#include "Util/ReplacingFile.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

inline void writeText(const std::filesystem::path &path, const std::string &text)
{
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string textOf(const std::filesystem::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// How replacing what path holds ended: "replaced", or the error's code and text.
inline std::string replacingOutcome(const std::filesystem::path &path)
{
    try {
        vexa::ReplacingFile file(path);
        file.write("new");
        file.commit();
        return "replaced";
    } catch (const std::system_error &error) {
        return std::to_string(error.code().value()) + " " + error.what();
    }
}

// The error of starting to replace path; none when it starts.
inline std::error_code openingError(const std::filesystem::path &path)
{
    try {
        vexa::ReplacingFile file(path);
        return {};
    } catch (const std::system_error &error) {
        return error.code();
    }
}
