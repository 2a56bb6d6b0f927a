#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Bytes from the C allocator, given back to it: the decoder's own result,
// kept as the image's pixels without a copy.
struct FreeBytes {
    void operator()(std::uint8_t *bytes) const noexcept { std::free(bytes); }
};
using MallocBytes = std::unique_ptr<std::uint8_t[], FreeBytes>;

// The widest and tallest PNG decoded: far above any frame size, and small
// enough that an image's bytes fit the 32 bits the render counts them in.
constexpr std::uint32_t kMaxPngSide = 16384;

// The most memory one PNG may take to decode, counted as the decoder holds
// its buffers. It holds an 8K frame of 16-bit RGBA, not interlaced (about 530
// MiB), and keeps every size the decoder computes within the int it computes
// it in.
constexpr std::uint64_t kMaxPngDecodeBytes = std::uint64_t{1} << 30;

// A PNG of any colour type and depth as 8-bit RGBA, rows from the top.
struct DecodedPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    MallocBytes pixels; // width · height · 4 bytes

    std::size_t byteCount() const { return std::size_t{4} * width * height; }
};

// Decodes PNG bytes (bytes after the PNG's end are ignored). False, with the
// reason in error, when they do not decode. Damage is refused, never decoded
// to a changed picture: every chunk's checksum and place, the image data's own
// checksum and size, a transparent colour and each palette index are checked.
// So are a palette and a transparency chunk in an image of any colour type,
// whether or not the decoder would read them, so that a file gets one answer
// whichever way it is decoded. The header's size is checked before the image
// is allocated: a side above kMaxPngSide, more pixels than the chunks'
// compressed image data could ever expand to, or more memory to decode than
// kMaxPngDecodeBytes, is refused.
bool decodePng(const std::vector<std::uint8_t> &bytes, DecodedPng &out, std::string &error);

// decodePng within a smaller bound on the memory it may take (a larger one
// counts as kMaxPngDecodeBytes), so that what is refused at the bound,
// before anything is allocated, can be reached with small files.
bool decodePng(const std::vector<std::uint8_t> &bytes, std::uint64_t maxDecodeBytes, DecodedPng &out,
               std::string &error);
