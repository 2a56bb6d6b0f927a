#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vexa {

// The code is stored in look documents; every code other than LZMA and Zlib
// means LZ4.
enum class CompressionAlgorithm : int {
    LZ4 = 0,  // LZ4 block stream with "bv41" / "bv4-" / "bv4$" block markers
    LZMA = 1, // LZMA2 in an XZ container
    Zlib = 2, // raw deflate, no zlib or gzip header
};

// No decoder hands out more than this many bytes.
inline constexpr std::size_t kMaxDecompressedSize = 104857599;

// Empty on malformed, truncated or oversized input; never throws or logs.
std::optional<std::vector<std::uint8_t>> decompress(CompressionAlgorithm algorithm, std::span<const std::uint8_t> data);

// Empty when the coder fails or its output area is too small.
std::optional<std::vector<std::uint8_t>> compress(CompressionAlgorithm algorithm, std::span<const std::uint8_t> data);

// The most bytes compress writes for size bytes: bytes that do not compress
// are stored, and the framing of stored blocks and chunks costs each coder
// less than one byte in a thousand plus its headers.
constexpr std::uint64_t compressedSizeBound(std::uint64_t size)
{
    return size + size / 1024 + 1024;
}

// One LZ4 block behind its 32-bit little-endian raw size.
std::optional<std::vector<std::uint8_t>> CompressLZ4Safe(std::span<const std::uint8_t> data);
std::optional<std::vector<std::uint8_t>> DecompressLZ4Safe(std::span<const std::uint8_t> data);

} // namespace vexa
