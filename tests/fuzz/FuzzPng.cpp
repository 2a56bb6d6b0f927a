// The bundle's PNG decoder on its own: it decodes or refuses with a reason,
// and what it decodes is no larger than its bytes can expand to.

#include "shared/PngDecode.h"

#include "FuzzInput.h"

#include <vector>

namespace {

// The least dense pixels (one bit of grey) become four bytes each, and
// deflate makes at most 1032 bytes of each byte it is given.
constexpr std::size_t kMostOutputPerInputByte = 32 * 1032;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::vector<std::uint8_t> bytes(data, data + size);
    DecodedPng png;
    std::string error;
    if (!decodePng(bytes, png, error)) {
        fuzz::require(!error.empty() && !png.pixels);
        return 0;
    }
    fuzz::require(png.pixels && png.width >= 1 && png.height >= 1 && png.width <= kMaxPngSide &&
                  png.height <= kMaxPngSide && png.byteCount() <= kMostOutputPerInputByte * size);
    // Every byte is there to read (the address sanitizer checks).
    volatile std::uint8_t last = png.pixels[png.byteCount() - 1];
    (void)last;
    return 0;
}
