#include "shared/PngHeader.h"

#include "shared/PngChunks.h"

#include <array>

namespace {

// Whether the colour type allows the depth (a bit set for each depth it
// allows, bit n for depth n).
bool allowedDepth(std::uint8_t colourType, std::uint32_t depth)
{
    constexpr std::uint32_t kEight = 1u << 8, kSixteen = 1u << 16;
    constexpr std::uint32_t kBelowEight = 1u << 1 | 1u << 2 | 1u << 4;
    const std::uint32_t allowed = [colourType]() -> std::uint32_t {
        switch (colourType) {
        case 0: return kBelowEight | kEight | kSixteen; // grey
        case 3: return kBelowEight | kEight;            // palette index
        case 2:                                          // RGB
        case 4:                                          // grey and alpha
        case 6: return kEight | kSixteen;                // RGBA
        default: return 0;
        }
    }();
    return depth <= 16 && (allowed >> depth & 1) != 0;
}

std::uint64_t rowsBytes(std::uint64_t width, std::uint64_t height, std::uint64_t bitsPerPixel)
{
    if (width == 0 || height == 0)
        return 0;
    return height * (1 + (width * bitsPerPixel + 7) / 8);
}

} // namespace

std::uint32_t PngHeader::channels() const
{
    switch (colourType) {
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 1; // grey, or a palette index
    }
}

std::optional<PngHeader> readPngHeader(std::span<const std::uint8_t> data, std::string &error)
{
    // Width, height, depth, colour type, compression, filter and interlace
    // methods; only the first of each method exists.
    if (data.size() != 13) {
        error = "malformed PNG header";
        return std::nullopt;
    }
    const PngHeader header{bigEndian32(data.data()), bigEndian32(data.data() + 4), data[8], data[9], data[12] == 1};
    if (!allowedDepth(header.colourType, header.depth) || data[10] != 0 || data[11] != 0 || data[12] > 1) {
        error = "unknown PNG pixel format";
        return std::nullopt;
    }
    return header;
}

std::uint64_t filteredImageBytes(const PngHeader &header)
{
    const std::uint64_t bitsPerPixel = std::uint64_t{header.depth} * header.channels();
    if (!header.interlaced)
        return rowsBytes(header.width, header.height, bitsPerPixel);
    // Each pass: the first column and row, and the steps between them.
    struct Pass {
        std::uint32_t x, y, dx, dy;
    };
    constexpr std::array<Pass, 7> kPasses{
        Pass{0, 0, 8, 8}, Pass{4, 0, 8, 8}, Pass{0, 4, 4, 8}, Pass{2, 0, 4, 4},
        Pass{0, 2, 2, 4}, Pass{1, 0, 2, 2}, Pass{0, 1, 1, 2},
    };
    std::uint64_t total = 0;
    for (const Pass &pass : kPasses) {
        const std::uint64_t width = (std::uint64_t{header.width} + pass.dx - 1 - pass.x) / pass.dx;
        const std::uint64_t height = (std::uint64_t{header.height} + pass.dy - 1 - pass.y) / pass.dy;
        total += rowsBytes(width, height, bitsPerPixel);
    }
    return total;
}
