#include "PngFiles.h"

#include "shared/PngChunks.h"
#include "shared/PngDecoderCopy.h"
#include "shared/PngHeader.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using lutstest::headerData;
using lutstest::pngOfChunks;

using Chunk = std::pair<std::string, std::vector<std::uint8_t>>;

// The chunks and header of a PNG, as the decoder's copy takes them.
struct CheckedPng {
    std::vector<std::uint8_t> bytes;
    PngChunks chunks;
    PngHeader header;
};

CheckedPng checked(std::vector<std::uint8_t> bytes)
{
    CheckedPng png{std::move(bytes), {}, {}};
    std::string error;
    std::optional<PngChunks> chunks = readPngChunks(png.bytes, std::numeric_limits<std::uint64_t>::max(), error);
    EXPECT_TRUE(chunks) << error;
    if (chunks) {
        png.chunks = std::move(*chunks);
        png.header = readPngHeader(png.chunks.list.front().data(), error).value_or(PngHeader{});
    }
    return png;
}

// The copy holds what the decoder needs and nothing else, in one block of
// the size counted beforehand: a large ancillary chunk, the palette and its
// alphas and empty image data chunks stay out, and a paletted image's header
// declares grey.
TEST(PngDecoderCopy, HoldsOnlyWhatTheDecoderReads)
{
    const std::vector<std::uint8_t> imageData{1, 2, 3, 4, 5};
    const std::vector<std::uint8_t> moreImageData{6, 7};
    const Chunk large{"zzZz", std::vector<std::uint8_t>(1 << 20, 7)};
    const Chunk text{"tEXt", {'a', 0, 'b'}};
    const Chunk empty{"IDAT", {}};
    const struct {
        const char *what;
        std::vector<Chunk> chunks;
        std::vector<Chunk> copied;
    } cases[] = {
        {"paletted",
         {{"IHDR", headerData(64, 64, 8, 3, false)},
          large,
          {"PLTE", {1, 2, 3}},
          {"tRNS", {0}},
          empty,
          {"IDAT", imageData},
          text,
          empty,
          {"IDAT", moreImageData}},
         {{"IHDR", headerData(64, 64, 8, 0, false)}, {"IDAT", imageData}, {"IDAT", moreImageData}}},
        {"paletted, interlaced, of 2 bits",
         {{"IHDR", headerData(3, 5, 2, 3, true)}, {"PLTE", {1, 2, 3}}, {"IDAT", imageData}},
         {{"IHDR", headerData(3, 5, 2, 0, true)}, {"IDAT", imageData}}},
        {"grey with a transparent colour and an empty image data chunk",
         {{"IHDR", headerData(7, 2, 16, 0, false)}, text, {"tRNS", {1, 5}}, empty, large, {"IDAT", imageData}},
         {{"IHDR", headerData(7, 2, 16, 0, false)}, {"tRNS", {1, 5}}, {"IDAT", imageData}}},
        // The palette of an RGB image only suggests colours; it is checked
        // before the copy is made.
        {"RGB with a palette, a transparent colour and an empty image data chunk",
         {{"IHDR", headerData(3, 2, 8, 2, false)}, {"PLTE", {1, 2, 3}}, {"tRNS", {0, 1, 0, 2, 0, 3}}, empty,
          {"IDAT", imageData}},
         {{"IHDR", headerData(3, 2, 8, 2, false)}, {"tRNS", {0, 1, 0, 2, 0, 3}}, {"IDAT", imageData}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CheckedPng png = checked(pngOfChunks(c.chunks));
        ASSERT_TRUE(pngDecoderReadsACopy(png.header, png.chunks));
        const std::vector<std::uint8_t> copy = pngDecoderCopy(png.header, png.chunks);
        EXPECT_EQ(copy, pngOfChunks(c.copied));
        EXPECT_EQ(pngDecoderCopyBytes(png.header, png.chunks), copy.size());
        EXPECT_EQ(copy.capacity(), copy.size());
    }
}

// The decoder reads a PNG of another kind as it is.
TEST(PngDecoderCopy, OnlyAPalettedImageOrAnEmptyImageDataChunkNeedsOne)
{
    const struct {
        const char *what;
        std::vector<Chunk> chunks;
        bool copied;
    } cases[] = {
        {"RGBA", {{"IHDR", headerData(1, 1, 8, 6, false)}, {"IDAT", {1}}}, false},
        {"grey with a transparent colour and an ancillary chunk",
         {{"IHDR", headerData(1, 1, 8, 0, false)}, {"tRNS", {0, 1}}, {"abCD", {}}, {"IDAT", {1}}, {"IDAT", {2}}},
         false},
        {"RGB with an empty image data chunk last",
         {{"IHDR", headerData(1, 1, 8, 2, false)}, {"IDAT", {1}}, {"IDAT", {}}},
         true},
        {"paletted", {{"IHDR", headerData(1, 1, 8, 3, false)}, {"PLTE", {1, 2, 3}}, {"IDAT", {1}}}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const CheckedPng png = checked(pngOfChunks(c.chunks));
        EXPECT_EQ(pngDecoderReadsACopy(png.header, png.chunks), c.copied);
    }
}

} // namespace
