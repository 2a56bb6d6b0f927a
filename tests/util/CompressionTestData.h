#pragma once

// Inputs shared by the compression tests.

#include "Util/Compression.h"

#include <algorithm>
#include <cstdint>
#include <lzma.h>
#include <random>
#include <stdexcept>
#include <zlib.h>
#include <string>
#include <vector>

namespace compression_test {

// Text-like bytes with much repetition, so that every kind shrinks them.
inline std::vector<std::uint8_t> compressibleBytes(std::size_t size)
{
    const std::string phrase = "lift 0.125 gamma 1.04 gain 0.98 saturation 1.1; ";
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = std::uint8_t(phrase[i % phrase.size()] + (i / 4096) % 3);
    return bytes;
}

inline std::vector<std::uint8_t> randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<std::uint8_t> bytes(size);
    for (auto &byte : bytes)
        byte = std::uint8_t(random());
    return bytes;
}

// Feeds size zero bytes, a slice at a time from one small buffer, to a zlib
// or liblzma encoder; code(finish) runs the library once and tells whether
// the stream has ended.
template <typename Stream, typename Code>
std::vector<std::uint8_t> encodeZeros(Stream &stream, std::size_t size, Code code)
{
    static const std::vector<std::uint8_t> zeros(1 << 20, 0);
    std::vector<std::uint8_t> packed;
    std::uint8_t area[1 << 16];
    std::size_t left = size;
    for (bool ended = false; !ended;) {
        if (stream.avail_in == 0 && left > 0) {
            const std::size_t slice = std::min(left, zeros.size());
            // zlib never writes through next_in; its type just predates const.
            stream.next_in = const_cast<std::uint8_t *>(zeros.data());
            stream.avail_in = static_cast<decltype(stream.avail_in)>(slice);
            left -= slice;
        }
        stream.next_out = area;
        stream.avail_out = sizeof area;
        ended = code(left == 0);
        packed.insert(packed.end(), area, area + (sizeof area - stream.avail_out));
    }
    return packed;
}

// size zero bytes as a raw deflate or XZ stream, so that streams decoding to
// about the cap cost little to make.
inline std::vector<std::uint8_t> streamOfZeros(vexa::CompressionAlgorithm algorithm, std::size_t size)
{
    if (algorithm == vexa::CompressionAlgorithm::Zlib) {
        z_stream stream{};
        if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
            throw std::runtime_error("deflateInit2 failed");
        std::vector<std::uint8_t> packed = encodeZeros(stream, size, [&stream](bool finish) {
            return deflate(&stream, finish ? Z_FINISH : Z_NO_FLUSH) == Z_STREAM_END;
        });
        deflateEnd(&stream);
        return packed;
    }
    lzma_stream stream = LZMA_STREAM_INIT;
    if (lzma_easy_encoder(&stream, 0, LZMA_CHECK_CRC64) != LZMA_OK)
        throw std::runtime_error("lzma_easy_encoder failed");
    std::vector<std::uint8_t> packed = encodeZeros(stream, size, [&stream](bool finish) {
        return lzma_code(&stream, finish ? LZMA_FINISH : LZMA_RUN) == LZMA_STREAM_END;
    });
    lzma_end(&stream);
    return packed;
}

} // namespace compression_test
