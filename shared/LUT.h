#pragma once

#include <filesystem>
#include <string>

// One row of a LUT table: in the built-in tables an expected look name with
// an archive entry name, in the resolved catalogue a look of the library.
struct LUT {
    std::string name;
    std::filesystem::path file;
    std::string uid;
};
