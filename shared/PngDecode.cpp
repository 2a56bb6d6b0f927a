#include "shared/PngDecode.h"

#include "Spdlog/Format.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <optional>

// stb_image compiled in, PNG only, with internal linkage so that a host's own
// copy never meets ours. Its result buffer comes from malloc (MallocBytes).
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#define STBI_FAILURE_USERMSG
#define STBI_MAX_DIMENSIONS 16384
#include <stb/stb_image.h>

static_assert(STBI_MAX_DIMENSIONS == kMaxPngSide);

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Deflate's densest code: 258 bytes from each pair of a length and distance
// code of at least two bits, about 1032 bytes out for every byte in.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

struct Header {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t bitsPerPixel = 0;
};

std::uint32_t bigEndian32(const std::uint8_t *bytes)
{
    return std::uint32_t{bytes[0]} << 24 | std::uint32_t{bytes[1]} << 16 | std::uint32_t{bytes[2]} << 8 | bytes[3];
}

// The size and pixel depth the PNG's first chunk declares, or the reason it
// declares none.
std::optional<Header> readHeader(const std::vector<std::uint8_t> &bytes, std::string &error)
{
    // Signature, chunk length and type, width, height, depth and colour type.
    if (bytes.size() < 26 || !std::equal(kSignature.begin(), kSignature.end(), bytes.begin()) ||
        std::memcmp(bytes.data() + 12, "IHDR", 4) != 0) {
        error = "not a PNG";
        return std::nullopt;
    }
    Header header{bigEndian32(bytes.data() + 16), bigEndian32(bytes.data() + 20), 0};
    const std::uint32_t depth = bytes[24];
    const std::uint32_t channels = [colourType = bytes[25]]() -> std::uint32_t {
        switch (colourType) {
        case 0: return 1; // grey
        case 2: return 3; // RGB
        case 3: return 1; // palette index
        case 4: return 2; // grey and alpha
        case 6: return 4; // RGBA
        default: return 0;
        }
    }();
    header.bitsPerPixel = depth * channels;
    if (header.bitsPerPixel == 0 || depth > 16) {
        error = "unknown PNG pixel format";
        return std::nullopt;
    }
    return header;
}

// The bytes of image data the chunks after the header carry, up to the end
// chunk, or the reason they cannot be read.
std::optional<std::uint64_t> imageDataBytes(const std::vector<std::uint8_t> &bytes, std::string &error)
{
    std::uint64_t total = 0;
    // Each chunk: length, type, data, checksum.
    for (std::size_t at = kSignature.size();; ) {
        if (bytes.size() - at < 12 || bigEndian32(bytes.data() + at) > bytes.size() - at - 12) {
            error = "PNG cut short";
            return std::nullopt;
        }
        const std::uint32_t length = bigEndian32(bytes.data() + at);
        const std::uint8_t *type = bytes.data() + at + 4;
        if (std::memcmp(type, "IEND", 4) == 0)
            return total;
        if (std::memcmp(type, "IDAT", 4) == 0) {
            // No encoder writes an empty one, and the decoder copies the
            // first into a buffer it has not made yet.
            if (length == 0) {
                error = "empty PNG image data chunk";
                return std::nullopt;
            }
            total += length;
        }
        at += 12 + std::size_t{length};
    }
}

// Whether the declared size is one to decode: within the bound, and no more
// filtered rows than the compressed image data can expand to.
bool plausibleSize(const Header &header, const std::vector<std::uint8_t> &bytes, std::string &error)
{
    if (header.width == 0 || header.height == 0 || header.width > kMaxPngSide || header.height > kMaxPngSide) {
        error = fmt::format("PNG size {}x{} outside 1..{}", header.width, header.height, kMaxPngSide);
        return false;
    }
    const std::optional<std::uint64_t> compressed = imageDataBytes(bytes, error);
    if (!compressed)
        return false;
    // One filter byte per row, then the row's pixels packed to whole bytes.
    const std::uint64_t rowBytes = 1 + (std::uint64_t{header.width} * header.bitsPerPixel + 7) / 8;
    if (rowBytes * header.height > kMaxDeflateRatio * *compressed) {
        error = fmt::format("PNG size {}x{} needs more than its {} bytes of image data can hold", header.width,
                            header.height, *compressed);
        return false;
    }
    return true;
}

} // namespace

bool decodePng(const std::vector<std::uint8_t> &bytes, DecodedPng &out, std::string &error)
{
    out = DecodedPng{};
    const std::optional<Header> header = readHeader(bytes, error);
    if (!header || !plausibleSize(*header, bytes, error))
        return false;
    if (bytes.size() > INT_MAX) {
        error = "PNG of more than 2 GiB";
        return false;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    MallocBytes pixels(stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                                             &channels, STBI_rgb_alpha));
    if (!pixels) {
        const char *reason = stbi_failure_reason();
        error = reason ? reason : "PNG does not decode";
        return false;
    }
    out = DecodedPng{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), std::move(pixels)};
    return true;
}
