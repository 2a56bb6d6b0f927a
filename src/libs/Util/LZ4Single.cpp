/*
 * Compresses a buffer into a single LZ4 block with the raw size in front as a 4-byte little-endian
 * number, and decodes such a buffer back. Failure in either direction gives nullopt.
 */
#include "CompressionCoders.h"
#include "Util/LittleEndian.h"

#include "Util/Compression.h"
#include "Util/checked_int_cast"

#include <lz4.h>

namespace vexa {

std::optional<std::vector<std::uint8_t>> CompressLZ4Safe(std::span<const std::uint8_t> data)
{
    const int inputSize = checked_int_cast<int>(data.size());
    // Zero for inputs beyond what LZ4 can take in one block.
    const int bound = LZ4_compressBound(inputSize);
    if (bound <= 0)
        return std::nullopt;
    // Four bytes are left in front for the size header, which is written only after compression
    // succeeds.
    std::vector<std::uint8_t> out(4 + std::size_t(bound));
    const int written = LZ4_compress_default(reinterpret_cast<const char *>(data.data()),
                                             reinterpret_cast<char *>(out.data() + 4), inputSize, bound);
    if (written <= 0)
        return std::nullopt;
    writeU32LE(out.data(), std::uint32_t(inputSize));
    out.resize(4 + std::size_t(written));
    return out;
}

std::optional<std::vector<std::uint8_t>> DecompressLZ4Safe(std::span<const std::uint8_t> data)
{
    if (data.size() < 4)
        return std::nullopt;
    // Example: header bytes 10 00 00 00 give a raw size of 16.
    const std::uint32_t rawSize = readU32LE(data.first<4>());
    const auto block = data.subspan(4);
    // The raw size comes from outside: refuse it before allocating.
    if (!lz4BlockSizesPlausible(rawSize, block.size()))
        return std::nullopt;
    std::vector<std::uint8_t> out(rawSize);
    const int decoded = LZ4_decompress_safe(reinterpret_cast<const char *>(block.data()),
                                            reinterpret_cast<char *>(out.data()), int(block.size()), int(rawSize));
    // LZ4_decompress_safe never writes past rawSize and returns a negative count for a malformed
    // block.
    if (decoded < 0)
        return std::nullopt;
    // The block may decode to fewer bytes than the header claims, so the result is cut to what was
    // decoded.
    out.resize(std::size_t(decoded));
    return out;
}

} // namespace vexa
