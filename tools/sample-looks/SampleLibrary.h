#pragma once

#include <filesystem>

// Writes the sample look library into folder (created when missing): one
// look document per look, "<folder>/<catalogue folder>/<NAME>.x01". Throws
// std::system_error or std::runtime_error naming the look that failed.
void writeSampleLibrary(const std::filesystem::path &folder);
