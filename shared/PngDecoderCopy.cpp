#include "shared/PngDecoderCopy.h"

#include <zlib.h>

#include <algorithm>
#include <array>

namespace {

constexpr std::size_t kHeaderData = 13;
constexpr std::size_t kFraming = 12; // length, type, checksum

// Whether the copy keeps the listed chunk (the list holds no empty image
// data chunk). The header is written from the checked one, never copied from
// a chunk.
bool kept(const PngHeader &header, const PngChunk &chunk)
{
    return chunk.type() == "IDAT" || chunk.type() == "IEND" || (chunk.type() == "tRNS" && !header.paletted());
}

std::uint8_t *putBigEndian32(std::uint8_t *out, std::uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        *out++ = static_cast<std::uint8_t>(value >> shift);
    return out;
}

// Puts the header chunk of the image as the decoder is to read it (a paletted
// image as grey, its only change) at out; returns where it ends.
std::uint8_t *putHeader(std::uint8_t *out, const PngHeader &header)
{
    // Width, height, depth, colour type, then the methods: the first of
    // compression and filter, and the interlace method.
    std::array<std::uint8_t, 4 + kHeaderData> typeAndData{'I', 'H', 'D', 'R'};
    putBigEndian32(typeAndData.data() + 4, header.width);
    putBigEndian32(typeAndData.data() + 8, header.height);
    typeAndData[12] = static_cast<std::uint8_t>(header.depth);
    typeAndData[13] = header.paletted() ? 0 : header.colourType;
    typeAndData[16] = header.interlaced ? 1 : 0;
    out = putBigEndian32(out, kHeaderData);
    out = std::copy(typeAndData.begin(), typeAndData.end(), out);
    const uLong checksum = crc32(crc32(0, nullptr, 0), typeAndData.data(), typeAndData.size());
    return putBigEndian32(out, static_cast<std::uint32_t>(checksum));
}

} // namespace

bool pngDecoderReadsACopy(const PngHeader &header, const PngChunks &chunks)
{
    return header.paletted() || chunks.emptyImageData;
}

std::uint64_t pngDecoderCopyBytes(const PngHeader &header, const PngChunks &chunks)
{
    std::uint64_t size = kPngSignature.size() + kFraming + kHeaderData;
    for (const PngChunk &chunk : chunks.list) {
        if (kept(header, chunk))
            size += chunk.bytes.size();
    }
    return size;
}

std::vector<std::uint8_t> pngDecoderCopy(const PngHeader &header, const PngChunks &chunks)
{
    std::vector<std::uint8_t> copy(pngDecoderCopyBytes(header, chunks));
    std::uint8_t *out = std::copy(kPngSignature.begin(), kPngSignature.end(), copy.data());
    out = putHeader(out, header);
    for (const PngChunk &chunk : chunks.list) {
        if (kept(header, chunk))
            out = std::copy(chunk.bytes.begin(), chunk.bytes.end(), out);
    }
    return copy;
}
