#include "shared/PngChunks.h"

#include "Spdlog/Format.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool knownCritical(std::string_view type)
{
    return type == "IHDR" || type == "PLTE" || type == "IDAT" || type == "IEND";
}

} // namespace

std::uint32_t bigEndian32(const std::uint8_t *bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::optional<std::vector<PngChunk>> readPngChunks(const std::vector<std::uint8_t> &bytes, std::string &error)
{
    if (bytes.size() < kSignature.size() + 8 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()) ||
        std::memcmp(bytes.data() + kSignature.size() + 4, "IHDR", 4) != 0) {
        error = "not a PNG";
        return std::nullopt;
    }
    std::vector<PngChunk> chunks;
    // Each chunk: length, type, data, checksum of the type and data.
    for (std::size_t at = kSignature.size();;) {
        if (bytes.size() - at < 12 || bigEndian32(bytes.data() + at) > bytes.size() - at - 12) {
            error = "PNG cut short";
            return std::nullopt;
        }
        const std::uint32_t length = bigEndian32(bytes.data() + at);
        const PngChunk chunk{std::span(bytes).subspan(at, 12 + std::size_t{length})};
        const std::uint32_t checksum =
            crc32(crc32(0, nullptr, 0), chunk.bytes.data() + 4, static_cast<uInt>(4 + length));
        if (checksum != bigEndian32(chunk.bytes.data() + 8 + length)) {
            error = fmt::format("PNG chunk at byte {} fails its checksum", at);
            return std::nullopt;
        }
        // A chunk whose type starts with a capital letter is one a decoder
        // must know; refused here rather than by the decoder, which names it
        // in a buffer that all threads share.
        const bool critical = (chunk.type()[0] & 0x20) == 0;
        if (critical && !knownCritical(chunk.type())) {
            error = fmt::format("PNG chunk at byte {} is of a kind that must be known and is not", at);
            return std::nullopt;
        }
        chunks.push_back(chunk);
        if (chunk.type() == "IEND")
            return chunks;
        at += chunk.bytes.size();
    }
}
