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

// The chunk at byte at, whose length the walk has checked.
PngChunk chunkAt(const std::vector<std::uint8_t> &bytes, std::size_t at)
{
    return {std::span(bytes).subspan(at, 12 + std::size_t{bigEndian32(bytes.data() + at)})};
}

// Whether what reads the chunks after the walk reads the chunk. An empty
// image data chunk carries nothing; the decoder's copy leaves it out.
bool readAfterTheWalk(const PngChunk &chunk)
{
    const std::string_view type = chunk.type();
    if (type == "IDAT")
        return !chunk.data().empty();
    return type == "IHDR" || type == "PLTE" || type == "tRNS" || type == "IEND";
}

// What the checking walk found: how many chunks are to be listed, and
// whether an image data chunk is empty.
struct Walked {
    std::size_t toList = 0;
    bool emptyImageData = false;
};

// Walks the chunks up to the end chunk and checks each, counting those to
// list; nothing, with the reason in error, at the first that fails or that
// would make the list take more than maxListBytes.
std::optional<Walked> walkChunks(const std::vector<std::uint8_t> &bytes, std::uint64_t maxListBytes,
                                 std::string &error)
{
    Walked walked;
    SeenChunks seen;
    // Each chunk: length, type, data, checksum of the type and data.
    for (std::size_t at = kPngSignature.size();;) {
        if (bytes.size() - at < 12 || bigEndian32(bytes.data() + at) > bytes.size() - at - 12) {
            error = "PNG cut short";
            return std::nullopt;
        }
        const PngChunk chunk = chunkAt(bytes, at);
        const std::uint32_t length = bigEndian32(chunk.bytes.data());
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
        if (readAfterTheWalk(chunk)) {
            ++walked.toList;
            if (walked.toList * std::uint64_t{sizeof(PngChunk)} > maxListBytes) {
                error = fmt::format("PNG has too many chunks to read: listing the one at byte {} takes more than "
                                    "the {} bytes allowed",
                                    at, maxListBytes);
                return std::nullopt;
            }
        } else if (chunk.type() == "IDAT") {
            walked.emptyImageData = true;
        }
        if (chunk.type() == "IEND")
            return walked;
        at += chunk.bytes.size();
    }
}

} // namespace

std::uint32_t bigEndian32(const std::uint8_t *bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

std::optional<PngChunks> readPngChunks(const std::vector<std::uint8_t> &bytes, std::uint64_t maxListBytes,
                                       std::string &error)
{
    if (bytes.size() < kPngSignature.size() + 8 ||
        !std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin()) ||
        std::memcmp(bytes.data() + kPngSignature.size() + 4, "IHDR", 4) != 0) {
        error = "not a PNG";
        return std::nullopt;
    }
    const std::optional<Walked> walked = walkChunks(bytes, maxListBytes, error);
    if (!walked)
        return std::nullopt;
    PngChunks chunks;
    chunks.emptyImageData = walked->emptyImageData;
    chunks.list.reserve(walked->toList);
    // The checked chunks again; the end chunk is the last listed.
    for (std::size_t at = kPngSignature.size(); chunks.list.size() < walked->toList;) {
        const PngChunk chunk = chunkAt(bytes, at);
        if (readAfterTheWalk(chunk))
            chunks.list.push_back(chunk);
        at += chunk.bytes.size();
    }
    return chunks;
}
