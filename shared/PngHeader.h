#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// What a PNG's header chunk declares: the size, the sample depth and how
// the samples make a pixel, and whether the rows come in seven passes.
struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0; // bits per sample
    std::uint8_t colourType = 0;
    bool interlaced = false;

    bool paletted() const { return colourType == 3; }
    // Samples per pixel as the image data stores them: a palette index is one.
    std::uint32_t channels() const;
};

// The header from the header chunk's data, or nothing with the reason in
// error when it is malformed or declares a depth its colour type cannot have.
std::optional<PngHeader> readPngHeader(std::span<const std::uint8_t> data, std::string &error);

// The bytes the image data inflates to: one filter byte per row, then the
// row's pixels packed to whole bytes; an interlaced image's seven passes each
// have their own rows.
std::uint64_t filteredImageBytes(const PngHeader &header);
