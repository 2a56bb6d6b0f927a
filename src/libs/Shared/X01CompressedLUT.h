#pragma once

// A look document's 3-D (or 1-D) LUT, kept both as the compressed bytes the
// document carries and as the RGB entries they decompress to: 12 bytes per
// entry, three little-endian IEEE 754 floats.

#include "Util/Compression.h"

#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace vexa {

struct X01CompressedLUT {
    static constexpr std::size_t kBytesPerEntry = 12;
    // The most entries the compressed bytes can unpack to.
    static constexpr std::size_t kMaxEntries = kMaxDecompressedSize / kBytesPerEntry;

    std::vector<glm::vec3> lutData;
    std::vector<std::uint8_t> compressedData;
    std::int32_t dimensions = 0;
    std::int32_t size = 0;
    std::optional<CompressionAlgorithm> algorithm;

    // Fills lutData from compressedData. The entry count is not checked
    // against dimensions and size.
    bool processCompressedData();
    // Fills compressedData from lutData.
    bool processUncompressedData();
    // Decompresses first when only the compressed bytes are held.
    bool recompress(CompressionAlgorithm newAlgorithm);
};

} // namespace vexa
