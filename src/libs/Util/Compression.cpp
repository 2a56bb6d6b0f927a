/*
 * Routes compress and decompress to the coder for the chosen algorithm and passes the coder's
 * optional result through unchanged.
 */
#include "Util/Compression.h"

#include "CompressionCoders.h"

namespace vexa {

std::optional<std::vector<std::uint8_t>> decompress(CompressionAlgorithm algorithm,
                                                    std::span<const std::uint8_t> data)
{
    switch (algorithm) {
    case CompressionAlgorithm::LZMA:
        return decompressLZMA(data);
    case CompressionAlgorithm::Zlib:
        return decompressDeflate(data);
    // Any value other than LZMA or Zlib, including values with no enumerator, uses the LZ4 stream
    // coder.
    default:
        return decompressLZ4Stream(data);
    }
}

std::optional<std::vector<std::uint8_t>> compress(CompressionAlgorithm algorithm,
                                                  std::span<const std::uint8_t> data)
{
    switch (algorithm) {
    case CompressionAlgorithm::LZMA:
        return compressLZMA(data);
    case CompressionAlgorithm::Zlib:
        return compressDeflate(data);
    default:
        return compressLZ4Stream(data);
    }
}

} // namespace vexa
