// The bundle's PNG decoder on its own: it decodes or refuses with a reason,
// and what it decodes is no larger than its bytes can expand to. Each input
// is decoded as it is and with its chunks' checksums made right, so that a
// change inside a chunk reaches the decoder instead of failing its checksum.

#include "shared/PngDecode.h"
#include "tests/luts/PngFiles.h"

#include "FuzzInput.h"

#include <vector>

namespace {

// The least dense pixels (one bit of grey) become four bytes each, and
// deflate makes at most 1032 bytes of each byte it is given.
constexpr std::size_t kMostOutputPerInputByte = 32 * 1032;

void decodeOrRefuse(const std::vector<std::uint8_t> &bytes)
{
    DecodedPng png;
    std::string error;
    if (!decodePng(bytes, png, error)) {
        fuzz::require(!error.empty() && !png.pixels);
        return;
    }
    fuzz::require(png.pixels && png.width >= 1 && png.height >= 1 && png.width <= kMaxPngSide &&
                  png.height <= kMaxPngSide && png.byteCount() <= kMostOutputPerInputByte * bytes.size());
    // Every byte is there to read (the address sanitizer checks).
    volatile std::uint8_t last = png.pixels[png.byteCount() - 1];
    (void)last;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    decodeOrRefuse(bytes);
    std::vector<std::uint8_t> checked = bytes;
    lutstest::fixChunkChecksums(checked);
    if (checked != bytes)
        decodeOrRefuse(checked);
    return 0;
}
