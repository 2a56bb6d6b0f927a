/*
 * Compresses data into a framed stream of LZ4 blocks and decodes it back. Each block starts with a
 * 4-byte marker. A compressed block then carries its raw size and payload size, a stored block
 * carries only its raw size and the bytes, and a separate marker ends the stream.
 * compressLZ4Stream keeps compressed blocks only when they come out smaller than the input.
 * Decoding walks the framing twice through walkBlocks: first to add up and check the raw sizes,
 * then to decode into one buffer of that total. The LZ4 streaming decoder lets each block refer
 * back to earlier output.
 */
#include "CompressionCoders.h"
#include "Util/LittleEndian.h"

#include "Util/Compression.h"
#include "Util/checked_int_cast"

#include <algorithm>
#include <array>
#include <cstring>
#include <lz4.h>
#include <memory>

namespace vexa {
namespace {

using Marker = std::array<std::uint8_t, 4>;
// The three markers differ only in their last byte. A stream uses a single kind of block marker
// throughout and ends with kLZ4BlockEndMagic.
constexpr Marker kLZ4CompressedBlockStartMagic{'b', 'v', '4', '1'};
constexpr Marker kLZ4BlockStartMagic{'b', 'v', '4', '-'};
constexpr Marker kLZ4BlockEndMagic{'b', 'v', '4', '$'};

// Blocks the writer makes; later blocks may copy from the 64 KiB before them.
constexpr std::size_t kBlockSize = 65536;
// This is LZ4's default speed; larger values trade ratio for speed.
constexpr int kAcceleration = 1;

// Hands out consecutive slices of a byte span and refuses any request longer than what is left,
// rather than returning a short slice.
class ByteReader {
public:
    explicit ByteReader(ByteSpan data) : m_rest(data) {}

    std::optional<ByteSpan> take(std::size_t count)
    {
        if (count > m_rest.size())
            return std::nullopt;
        const ByteSpan taken = m_rest.first(count);
        m_rest = m_rest.subspan(count);
        return taken;
    }

    std::optional<std::uint32_t> takeU32()
    {
        const auto bytes = take(4);
        if (!bytes)
            return std::nullopt;
        return readU32LE(bytes->first<4>());
    }

private:
    ByteSpan m_rest;
};

bool isMarker(ByteSpan bytes, const Marker &marker)
{
    // This is also false when the lengths differ, so a short span never matches a marker.
    return std::equal(bytes.begin(), bytes.end(), marker.begin(), marker.end());
}

// Walks the framing of a stream whose blocks carry blockMarker and hands each
// block's raw size and payload to onBlock; true when the end marker is reached
// with every block accepted. Raw sizes are checked before anything relies on
// them: the total may not pass kMaxDecompressedSize, and a compressed block
// may not claim more than LZ4 can expand its payload to.
template <typename OnBlock>
bool walkBlocks(ByteSpan data, const Marker &blockMarker, OnBlock onBlock)
{
    // The marker kind decides whether each block carries a separate payload size.
    const bool compressed = blockMarker == kLZ4CompressedBlockStartMagic;
    ByteReader reader(data);
    std::uint64_t total = 0;
    for (;;) {
        const auto marker = reader.take(4);
        if (!marker)
            return false;
        if (isMarker(*marker, kLZ4BlockEndMagic))
            return true;
        if (!isMarker(*marker, blockMarker))
            return false;
        const auto rawSize = reader.takeU32();
        if (!rawSize)
            return false;
        // A stored block's payload is exactly its raw size, so that value serves as both.
        const auto payloadSize = compressed ? reader.takeU32() : rawSize;
        if (!payloadSize)
            return false;
        const auto payload = reader.take(*payloadSize);
        if (!payload)
            return false;
        // total is 64-bit, so adding many 32-bit sizes cannot wrap. It is checked after each
        // block, so the walk stops at the first block that pushes it past the cap.
        total += *rawSize;
        if (total > kMaxDecompressedSize || (compressed && !lz4BlockSizesPlausible(*rawSize, *payloadSize)))
            return false;
        // A false from onBlock stops the walk and fails it.
        if (!onBlock(*rawSize, *payload))
            return false;
    }
}

void appendMarker(std::vector<std::uint8_t> &out, const Marker &marker)
{
    out.insert(out.end(), marker.begin(), marker.end());
}

struct LZ4StreamRelease {
    void operator()(LZ4_stream_t *stream) const { LZ4_freeStream(stream); }
};

std::optional<std::vector<std::uint8_t>> compressBlocks(ByteSpan data)
{
    // The stream holds the history shared by successive blocks and is released on every return
    // path.
    const std::unique_ptr<LZ4_stream_t, LZ4StreamRelease> stream(LZ4_createStream());
    if (!stream)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    for (std::size_t offset = 0; offset < data.size(); offset += kBlockSize) {
        const ByteSpan block = data.subspan(offset, std::min(kBlockSize, data.size() - offset));
        const int blockSize = checked_int_cast<int>(block.size());
        const int bound = LZ4_compressBound(blockSize);
        // header is the offset of this block's 12 bytes of marker and sizes. Room for the
        // worst-case payload follows it and is trimmed once the real size is known.
        const std::size_t header = out.size();
        out.resize(header + 12 + std::size_t(bound));
        const int written =
            LZ4_compress_fast_continue(stream.get(), reinterpret_cast<const char *>(block.data()),
                                       reinterpret_cast<char *>(out.data() + header + 12), blockSize, bound,
                                       kAcceleration);
        if (written <= 0)
            return std::nullopt;
        // The marker and sizes are written after compression, because only then is the payload
        // size known.
        std::copy(kLZ4CompressedBlockStartMagic.begin(), kLZ4CompressedBlockStartMagic.end(), out.begin() + header);
        writeU32LE(out.data() + header + 4, std::uint32_t(block.size()));
        writeU32LE(out.data() + header + 8, std::uint32_t(written));
        out.resize(header + 12 + std::size_t(written));
    }
    appendMarker(out, kLZ4BlockEndMagic);
    return out;
}

std::vector<std::uint8_t> storeBlocks(ByteSpan data)
{
    std::vector<std::uint8_t> out;
    // Reserves the data, plus 8 bytes of marker and size per block, plus the end marker, so the
    // appends do not reallocate.
    out.reserve(data.size() + (data.size() / kBlockSize + 1) * 8 + 4);
    for (std::size_t offset = 0; offset < data.size(); offset += kBlockSize) {
        const ByteSpan block = data.subspan(offset, std::min(kBlockSize, data.size() - offset));
        appendMarker(out, kLZ4BlockStartMagic);
        appendU32LE(out, std::uint32_t(block.size()));
        out.insert(out.end(), block.begin(), block.end());
    }
    appendMarker(out, kLZ4BlockEndMagic);
    return out;
}

} // namespace

OptionalBytes decompressLZ4Stream(ByteSpan data)
{
    if (data.size() < 4)
        return std::nullopt;
    const ByteSpan first = data.first(4);
    // The first marker fixes the block kind for the whole stream; data starting with anything else
    // is refused.
    const bool compressed = isMarker(first, kLZ4CompressedBlockStartMagic);
    if (!compressed && !isMarker(first, kLZ4BlockStartMagic))
        return std::nullopt;
    const Marker &blockMarker = compressed ? kLZ4CompressedBlockStartMagic : kLZ4BlockStartMagic;

    // The output is sized once, before any block is decoded: later blocks
    // copy from earlier output, which therefore must never move.
    std::size_t total = 0;
    // First pass: checks the framing and sums the raw sizes without decoding anything.
    if (!walkBlocks(data, blockMarker, [&total](std::uint32_t rawSize, ByteSpan) {
            total += rawSize;
            return true;
        }))
        return std::nullopt;

    std::vector<std::uint8_t> out(total);
    std::size_t position = 0;
    // The decoder starts with no history. Each continued call keeps the previous output as the
    // window for the next block.
    LZ4_streamDecode_t decoder;
    LZ4_setStreamDecode(&decoder, nullptr, 0);
    const bool decoded = walkBlocks(data, blockMarker, [&](std::uint32_t rawSize, ByteSpan payload) {
        std::uint8_t *destination = out.data() + position;
        // Blocks are laid out back to back in out, and the first pass guarantees that each slot
        // ends within total.
        position += rawSize;
        if (!compressed) {
            // For a stored block the payload size equals rawSize, so the copy fills exactly its
            // slot.
            std::copy(payload.begin(), payload.end(), destination);
            return true;
        }
        // Both sizes were checked against INT_MAX by walkBlocks.
        return LZ4_decompress_safe_continue(&decoder, reinterpret_cast<const char *>(payload.data()),
                                            reinterpret_cast<char *>(destination), int(payload.size()),
                                            int(rawSize)) == int(rawSize);
    });
    if (!decoded)
        return std::nullopt;
    return out;
}

OptionalBytes compressLZ4Stream(ByteSpan data)
{
    auto compressed = compressBlocks(data);
    // Stored blocks are used when compression fails or saves nothing. storeBlocks cannot fail, so
    // this function never returns nullopt.
    if (compressed && compressed->size() < data.size())
        return compressed;
    return storeBlocks(data);
}

} // namespace vexa
