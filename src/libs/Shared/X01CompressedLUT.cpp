/*
 * Moves a LUT between compressed bytes and a list of RGB float triples, each stored as three
 * little-endian 32-bit floats. processCompressedData decompresses compressedData and decodes it
 * into lutData. processUncompressedData encodes lutData and compresses it into compressedData.
 * recompress chains the two to switch algorithms. Both steps return false unless an algorithm is
 * set and both dimensions and size are non-zero.
 */
#include "Shared/X01CompressedLUT.h"

#include "Shared/LooksLog.h"

#include <bit>
#include <cstddef>
#include <span>

namespace vexa {

namespace {

constexpr std::size_t kBytesPerEntry = X01CompressedLUT::kBytesPerEntry;

float readFloatLE(const std::uint8_t *bytes)
{
    // The bytes are assembled explicitly so the result does not depend on the host's byte order.
    const std::uint32_t bits = std::uint32_t(bytes[0]) | std::uint32_t(bytes[1]) << 8 | std::uint32_t(bytes[2]) << 16 |
                               std::uint32_t(bytes[3]) << 24;
    return std::bit_cast<float>(bits);
}

void appendFloatLE(std::vector<std::uint8_t> &out, float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(std::uint8_t(bits >> shift));
}

std::vector<glm::vec3> entriesFromBytes(std::span<const std::uint8_t> bytes)
{
    std::vector<glm::vec3> entries;
    entries.reserve(bytes.size() / kBytesPerEntry);
    // Any trailing bytes shorter than one entry are not read.
    for (std::size_t offset = 0; offset + kBytesPerEntry <= bytes.size(); offset += kBytesPerEntry) {
        const std::uint8_t *entry = bytes.data() + offset;
        entries.emplace_back(readFloatLE(entry), readFloatLE(entry + 4), readFloatLE(entry + 8));
    }
    return entries;
}

std::vector<std::uint8_t> bytesFromEntries(const std::vector<glm::vec3> &entries)
{
    std::vector<std::uint8_t> bytes;
    bytes.reserve(entries.size() * kBytesPerEntry);
    for (const glm::vec3 &entry : entries) {
        appendFloatLE(bytes, entry.x);
        appendFloatLE(bytes, entry.y);
        appendFloatLE(bytes, entry.z);
    }
    return bytes;
}

} // namespace

bool X01CompressedLUT::processCompressedData()
{
    if (compressedData.empty() || !algorithm || dimensions == 0 || size == 0)
        return false;
    const auto bytes = decompress(*algorithm, compressedData);
    // A length that is not a whole number of entries is refused, and lutData is left as it was on
    // any failure.
    if (!bytes || bytes->size() % kBytesPerEntry != 0) {
        looksLog().error("Unable to decompress data of length {}", compressedData.size());
        return false;
    }
    lutData = entriesFromBytes(*bytes);
    return true;
}

bool X01CompressedLUT::processUncompressedData()
{
    if (lutData.empty() || !algorithm || dimensions == 0 || size == 0)
        return false;
    auto bytes = compress(*algorithm, bytesFromEntries(lutData));
    if (!bytes)
        return false;
    compressedData = std::move(*bytes);
    return true;
}

bool X01CompressedLUT::recompress(CompressionAlgorithm newAlgorithm)
{
    // The result is ignored; if nothing could be decoded, lutData stays empty and the encode below
    // returns false.
    if (lutData.empty())
        processCompressedData();
    // The new algorithm is stored even when the encode below fails.
    algorithm = newAlgorithm;
    return processUncompressedData();
}

} // namespace vexa
