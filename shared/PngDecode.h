#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG of any colour type and depth as 8-bit RGBA, rows from the top.
struct DecodedPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// Decodes PNG bytes (bytes after the PNG's end are ignored). False, with the
// decoder's reason in error, when they do not decode or the image's byte
// count does not fit 32 bits.
bool decodePng(const std::vector<std::uint8_t> &bytes, DecodedPng &out, std::string &error);
