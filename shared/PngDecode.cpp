#include "shared/PngDecode.h"

#include "shared/PngChunks.h"
#include "shared/PngDecoderCopy.h"
#include "shared/PngHeader.h"
#include "shared/PngImageData.h"
#include "shared/PngPalette.h"
#include "shared/PngTransparentColour.h"
#include "Spdlog/Format.h"

#include <algorithm>
#include <climits>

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

// Deflate's densest code: 258 bytes from each pair of a length and distance
// code of at least two bits, about 1032 bytes out for every byte in.
constexpr std::uint64_t kMaxDeflateRatio = 1032;

// A buffer that grows by doubling from its first size until it holds a size:
// its last size, and the most it holds while it moves there (the old block
// and the new one).
struct Grown {
    std::uint64_t last;
    std::uint64_t peak;
};

Grown grownBuffer(std::uint64_t first, std::uint64_t size)
{
    std::uint64_t last = first;
    while (last < size)
        last *= 2;
    return {last, last == first ? last : last + last / 2};
}

// The most bytes held at once while the decoder turns the PNG into the
// requested samples per pixel and this file colours a paletted image's
// indices. The list of the chunks read (listed bytes) is held throughout; the
// copy of the PNG the decoder may read (copied bytes) while it runs. The
// decoder gathers the image data chunks in a buffer that doubles from 4 KiB
// or the first chunk's size that holds data, inflates them into one that
// doubles from its guess of the filtered size, filters the rows into an image
// of its output channels (an interlaced one through a buffer per pass, none
// larger than the image), converts that to the requested channels and then
// 16 bits to 8, each time holding the old buffer and the new one.
std::uint64_t decodeBytes(const PngHeader &header, std::uint64_t listed, std::uint64_t copied,
                          std::uint64_t compressed, std::uint64_t firstChunk, bool transparency,
                          std::uint64_t requested)
{
    const std::uint64_t pixels = std::uint64_t{header.width} * header.height;
    const std::uint64_t channels = header.channels();
    const std::uint64_t sampleBytes = header.depth == 16 ? 2 : 1;
    const Grown gathered = grownBuffer(std::max<std::uint64_t>(firstChunk, 4096), compressed);
    const std::uint64_t guess =
        (std::uint64_t{header.width} * header.depth + 7) / 8 * header.height * channels + header.height;
    const Grown inflated = grownBuffer(guess, filteredImageBytes(header));
    // The decoder adds an alpha channel to RGB on the way, and to any image
    // with a transparent colour.
    const std::uint64_t outputChannels =
        transparency || (requested == channels + 1 && requested != 3) ? channels + 1 : channels;
    const std::uint64_t image = pixels * outputChannels * sampleBytes;
    std::uint64_t most = std::max(gathered.peak, gathered.last + inflated.peak);
    most = std::max(most, inflated.last + (header.interlaced ? 2 : 1) * image);
    if (outputChannels != requested)
        most = std::max(most, image + pixels * requested * sampleBytes);
    if (sampleBytes == 2)
        most = std::max(most, pixels * requested * 3);
    most += copied;
    if (header.paletted())
        most = std::max(most, pixels * (requested + 4));
    return most + listed;
}

// Whether the header declares a size to decode: within the bounds, what
// decoding it takes within maxDecodeBytes (whatever data follows), and no more
// filtered rows than the compressed image data can expand to. requested is
// the samples per pixel the decoder is asked for.
bool decodableSize(const PngHeader &header, const PngChunks &chunks, int requested, std::uint64_t maxDecodeBytes,
                   std::string &error)
{
    if (header.width == 0 || header.height == 0 || header.width > kMaxPngSide || header.height > kMaxPngSide) {
        error = fmt::format("PNG size {}x{} outside 1..{}", header.width, header.height, kMaxPngSide);
        return false;
    }
    std::uint64_t compressed = 0;
    std::uint64_t firstChunk = 0;
    bool transparency = false;
    for (const PngChunk &chunk : chunks.list) {
        if (chunk.type() == "tRNS")
            transparency = !header.paletted();
        if (chunk.type() != "IDAT")
            continue;
        // The list, like what the decoder reads, holds no empty one.
        if (firstChunk == 0)
            firstChunk = chunk.data().size();
        compressed += chunk.data().size();
    }
    const std::uint64_t copied = pngDecoderReadsACopy(header, chunks) ? pngDecoderCopyBytes(header, chunks) : 0;
    const std::uint64_t needed =
        decodeBytes(header, chunks.listBytes(), copied, compressed, firstChunk, transparency, requested);
    if (needed > maxDecodeBytes) {
        error = fmt::format("PNG size {}x{} of {}-bit samples{} needs {} MiB to decode, more than the {} MiB allowed",
                            header.width, header.height, header.depth, header.interlaced ? ", interlaced," : "",
                            (needed + (1 << 20) - 1) >> 20, maxDecodeBytes >> 20);
        return false;
    }
    if (filteredImageBytes(header) > kMaxDeflateRatio * compressed) {
        error = fmt::format("PNG size {}x{} needs more than its {} bytes of image data can hold", header.width,
                            header.height, compressed);
        return false;
    }
    return true;
}

// The decoder's image from PNG bytes whose chunks and header are checked, in
// requested samples per pixel, or null with the reason in error. The copy it
// may read is gone when it returns.
MallocBytes decodeChecked(const std::vector<std::uint8_t> &bytes, const PngHeader &header,
                          const PngChunks &chunks, int requested, std::string &error)
{
    const bool readsACopy = pngDecoderReadsACopy(header, chunks);
    const std::vector<std::uint8_t> copy = readsACopy ? pngDecoderCopy(header, chunks) : std::vector<std::uint8_t>{};
    const std::vector<std::uint8_t> &read = readsACopy ? copy : bytes;
    int width = 0;
    int height = 0;
    int channels = 0;
    MallocBytes pixels(stbi_load_from_memory(read.data(), static_cast<int>(read.size()), &width, &height,
                                             &channels, requested));
    if (!pixels) {
        const char *reason = stbi_failure_reason();
        error = reason ? reason : "PNG does not decode";
    }
    return pixels;
}

} // namespace

bool decodePng(const std::vector<std::uint8_t> &bytes, DecodedPng &out, std::string &error)
{
    return decodePng(bytes, kMaxPngDecodeBytes, out, error);
}

bool decodePng(const std::vector<std::uint8_t> &bytes, std::uint64_t maxDecodeBytes, DecodedPng &out,
               std::string &error)
{
    const std::uint64_t bound = std::min(maxDecodeBytes, kMaxPngDecodeBytes);
    out = DecodedPng{};
    if (bytes.size() > INT_MAX) {
        error = "PNG of more than 2 GiB";
        return false;
    }
    // The list of chunks alone may take the whole bound; decodableSize counts
    // it with the rest.
    const std::optional<PngChunks> chunks = readPngChunks(bytes, bound, error);
    if (!chunks)
        return false;
    const std::optional<PngHeader> header = readPngHeader(chunks->list.front().data(), error);
    if (!header || !checkPngPalette(*header, chunks->list, error) ||
        !checkPngTransparentColour(*header, chunks->list, error))
        return false;
    // A paletted image's indices come as grey, one sample per pixel.
    const int requested = header->paletted() ? STBI_grey : STBI_rgb_alpha;
    if (!decodableSize(*header, *chunks, requested, bound, error) ||
        !checkPngImageData(chunks->list, filteredImageBytes(*header), error))
        return false;
    if (!header->paletted()) {
        MallocBytes pixels = decodeChecked(bytes, *header, *chunks, requested, error);
        if (!pixels)
            return false;
        out = DecodedPng{header->width, header->height, std::move(pixels)};
        return true;
    }
    const std::optional<PngPalette> palette = readPngPalette(chunks->list, error);
    if (!palette)
        return false;
    const std::size_t pixelCount = std::size_t{header->width} * header->height;
    const MallocBytes indices = decodeChecked(bytes, *header, *chunks, requested, error);
    if (!indices)
        return false;
    MallocBytes pixels(static_cast<std::uint8_t *>(std::malloc(4 * pixelCount)));
    if (!pixels) {
        error = "out of memory for the PNG's pixels";
        return false;
    }
    if (!colourIndices(*palette, header->depth, indices.get(), pixelCount, pixels.get(), error))
        return false;
    out = DecodedPng{header->width, header->height, std::move(pixels)};
    return true;
}
