// The bundle's PNG decoder on its own: it decodes or refuses with a reason,
// and what it decodes is no larger than its bytes can expand to. Each input
// is decoded as it is and with its chunks' checksums made right, so that a
// change inside a chunk reaches the decoder instead of failing its checksum.
// An empty image data chunk makes the decoder read a copy of the PNG rather
// than its bytes: the same PNG with one before its image data gets the same
// answer.

#include "shared/PngDecode.h"
#include "tests/luts/PngFiles.h"

#include "FuzzInput.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace {

// The least dense pixels (one bit of grey) become four bytes each, and
// deflate makes at most 1032 bytes of each byte it is given.
constexpr std::size_t kMostOutputPerInputByte = 32 * 1032;

// What the decoder made of a PNG: its pixels, or the reason it refused it.
struct Answer {
    DecodedPng png;
    std::string error;
};

Answer decodeOrRefuse(const std::vector<std::uint8_t> &bytes)
{
    Answer answer;
    if (!decodePng(bytes, answer.png, answer.error)) {
        fuzz::require(!answer.error.empty() && !answer.png.pixels);
        return answer;
    }
    const DecodedPng &png = answer.png;
    fuzz::require(png.pixels && png.width >= 1 && png.height >= 1 && png.width <= kMaxPngSide &&
                  png.height <= kMaxPngSide && png.byteCount() <= kMostOutputPerInputByte * bytes.size());
    // Every byte is there to read (the address sanitizer checks).
    volatile std::uint8_t last = png.pixels[png.byteCount() - 1];
    (void)last;
    return answer;
}

// The reason without its numbers: the chunks after the empty one stand 12
// bytes further on.
std::string withoutNumbers(std::string reason)
{
    reason.erase(std::remove_if(reason.begin(), reason.end(), [](unsigned char c) { return std::isdigit(c); }),
                 reason.end());
    return reason;
}

// Decodes the PNG, then the same with an empty image data chunk before its
// image data, which only the copy the decoder then reads may take past the
// decode bound.
void decodeEitherWay(const std::vector<std::uint8_t> &bytes)
{
    const Answer asItIs = decodeOrRefuse(bytes);
    const std::vector<std::uint8_t> withEmpty = lutstest::withEmptyChunk(bytes, "IDAT");
    if (withEmpty == bytes)
        return;
    const Answer fromACopy = decodeOrRefuse(withEmpty);
    if (fromACopy.error.find("MiB to decode") != std::string::npos)
        return;
    fuzz::require(withoutNumbers(fromACopy.error) == withoutNumbers(asItIs.error));
    fuzz::require(!asItIs.png.pixels || (fromACopy.png.width == asItIs.png.width &&
                                         fromACopy.png.height == asItIs.png.height &&
                                         std::equal(asItIs.png.pixels.get(),
                                                    asItIs.png.pixels.get() + asItIs.png.byteCount(),
                                                    fromACopy.png.pixels.get())));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    decodeEitherWay(bytes);
    std::vector<std::uint8_t> checked = bytes;
    lutstest::fixChunkChecksums(checked);
    if (checked != bytes)
        decodeEitherWay(checked);
    return 0;
}
