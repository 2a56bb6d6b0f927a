#include "shared/PngChunks.h"

#include "Spdlog/Format.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace {

bool knownCritical(std::string_view type)
{
    return type == "IHDR" || type == "PLTE" || type == "IDAT" || type == "IEND";
}

// The chunks that have an order among the ones read so far.
struct SeenChunks {
    bool palette = false;
    bool transparency = false;
    bool imageData = false;
};

// Why the chunk may not stand after those seen, or nothing where it may: PNG
// has the header once and first (checked before the walk), the palette and
// the transparency at most once each, in that order, both before the image
// data. What reads the chunks after the walk takes each of these to be the
// only one of its kind, in its place.
std::optional<std::string> misplaced(std::string_view type, std::size_t at, SeenChunks &seen)
{
    if (type == "IHDR" && at != kPngSignature.size())
        return fmt::format("PNG has a second header chunk at byte {}", at);
    if (type == "PLTE" || type == "tRNS") {
        const bool palette = type == "PLTE";
        const char *what = palette ? "palette" : "transparency";
        if (palette ? seen.palette : seen.transparency)
            return fmt::format("PNG has a second {} chunk at byte {}", what, at);
        if (seen.imageData)
            return fmt::format("PNG {} at byte {} after its image data", what, at);
        if (palette && seen.transparency)
            return fmt::format("PNG palette at byte {} after its transparency", at);
        (palette ? seen.palette : seen.transparency) = true;
    }
    if (type == "IDAT")
        seen.imageData = true;
    return std::nullopt;
}

} // namespace

std::uint32_t bigEndian32(const std::uint8_t *bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::optional<std::vector<PngChunk>> readPngChunks(const std::vector<std::uint8_t> &bytes, std::string &error)
{
    if (bytes.size() < kPngSignature.size() + 8 ||
        !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin()) ||
        std::memcmp(bytes.data() + kPngSignature.size() + 4, "IHDR", 4) != 0) {
        error = "not a PNG";
        return std::nullopt;
    }
    std::vector<PngChunk> chunks;
    SeenChunks seen;
    // Each chunk: length, type, data, checksum of the type and data.
    for (std::size_t at = kPngSignature.size();;) {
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
        if (const std::optional<std::string> reason = misplaced(chunk.type(), at, seen)) {
            error = *reason;
            return std::nullopt;
        }
        chunks.push_back(chunk);
        if (chunk.type() == "IEND")
            return chunks;
        at += chunk.bytes.size();
    }
}
