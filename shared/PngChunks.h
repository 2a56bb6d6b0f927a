#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The eight bytes every PNG starts with.
inline constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// One chunk of a PNG, inside the PNG's bytes.
struct PngChunk {
    std::span<const std::uint8_t> bytes; // length, type, data and checksum

    std::string_view type() const { return {reinterpret_cast<const char *>(bytes.data()) + 4, 4}; }
    std::span<const std::uint8_t> data() const { return bytes.subspan(8, bytes.size() - 12); }
};

// The chunks of a PNG that are read after the walk, in their order: the
// header, the palette, the transparency, the image data chunks that hold
// data, and the end chunk. The rest are walked and checked, never listed, so
// that a PNG of many small chunks cannot make the list large.
struct PngChunks {
    std::vector<PngChunk> list; // its capacity is its size
    bool emptyImageData = false; // whether an image data chunk is empty

    // The memory the list holds, for the decode bound.
    std::uint64_t listBytes() const { return std::uint64_t{list.capacity()} * sizeof(PngChunk); }
};

// The chunks of a PNG from its header chunk to its end chunk, both included;
// bytes after the end chunk are ignored. The decoder skips the checksums, and
// nothing else would notice a damaged byte: every chunk's checksum is checked
// here. Nothing, with the reason in error, when the bytes are no PNG, or a
// chunk is cut short, fails its checksum, is of a kind a decoder must know
// and this one does not, or stands where PNG does not allow it: the header
// chunk comes first and only there, the palette and the transparency chunks
// at most once each, the palette first, both before the image data. Nothing
// too when listing the chunks to read would take more than maxListBytes: the
// walk counts them before it lists them, so the list never takes more.
std::optional<PngChunks> readPngChunks(const std::vector<std::uint8_t> &bytes, std::uint64_t maxListBytes,
                                       std::string &error);

// The number in the four bytes from bytes, most significant first, as PNG
// stores its numbers.
std::uint32_t bigEndian32(const std::uint8_t *bytes);
