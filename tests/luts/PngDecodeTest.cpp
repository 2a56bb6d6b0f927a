#include "PngFiles.h"

#include "shared/PngChunks.h"
#include "shared/PngDecode.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <numeric>
#include <optional>
#include <random>

namespace {

using lutstest::encodeAs;
using lutstest::encodePng;
using lutstest::headerData;
using lutstest::pngOfChunks;
using lutstest::patternPixels;
using lutstest::pngClaimingSize;
using lutstest::PngFormat;
using lutstest::pixelsOf;
using lutstest::withEmptyChunk;

std::vector<std::uint8_t> bytesOf(const std::string &text)
{
    return {text.begin(), text.end()};
}

// A chunk's type and data, as pngOfChunks takes them.
using Chunk = std::pair<std::string, std::vector<std::uint8_t>>;

// What the reference decoder makes of a PNG: its size and 8-bit RGBA pixels,
// or nothing when it refuses the PNG.
struct ReferenceImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgba;
};

std::optional<ReferenceImage> referenceDecoded(const std::vector<std::uint8_t> &png)
{
    ReferenceImage image;
    std::vector<unsigned char> rgba;
    if (lodepng::decode(rgba, image.width, image.height, png) != 0)
        return std::nullopt;
    image.rgba.assign(rgba.begin(), rgba.end());
    return image;
}

// Decodes a PNG that the reference decoder decodes, into the same image.
void decodeAsTheReference(const std::vector<std::uint8_t> &png, DecodedPng &decoded)
{
    const std::optional<ReferenceImage> reference = referenceDecoded(png);
    ASSERT_TRUE(reference);
    std::string error;
    ASSERT_TRUE(decodePng(png, decoded, error)) << error;
    EXPECT_EQ(decoded.width, reference->width);
    EXPECT_EQ(decoded.height, reference->height);
    EXPECT_EQ(pixelsOf(decoded), reference->rgba);
}

// Whatever the colour type, the result is 8-bit RGBA from the top row.
TEST(PngDecode, GreyPngBecomesOpaqueRgba)
{
    std::vector<unsigned char> png;
    ASSERT_EQ(lodepng::encode(png, std::vector<unsigned char>{0, 128, 255}, 3, 1, LCT_GREY, 8), 0u);
    DecodedPng decoded;
    std::string error;
    ASSERT_TRUE(decodePng(png, decoded, error)) << error;
    EXPECT_EQ(pixelsOf(decoded), (std::vector<std::uint8_t>{0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}));
}

TEST(PngDecode, BytesAfterThePngAreIgnored)
{
    std::vector<std::uint8_t> bytes = bytesOf(encodePng(patternPixels(3, 2), 3, 2));
    bytes.push_back(0); // as the archive hands entries over
    DecodedPng decoded;
    std::string error;
    ASSERT_TRUE(decodePng(bytes, decoded, error)) << error;
    EXPECT_EQ(decoded.width, 3u);
    EXPECT_EQ(decoded.height, 2u);
    EXPECT_EQ(pixelsOf(decoded), patternPixels(3, 2));
}

// A flat image packs about as densely as deflate can: the check of what the
// data can hold must not refuse it.
TEST(PngDecode, DenselyCompressedLargeImageDecodes)
{
    const std::uint32_t side = 2048;
    const std::vector<std::uint8_t> flat(std::size_t{4} * side * side, 77);
    const std::vector<std::uint8_t> bytes = bytesOf(encodePng(flat, side, side));
    ASSERT_LT(bytes.size() * 500, flat.size()) << "the PNG is not dense enough to test the bound";
    DecodedPng decoded;
    std::string error;
    ASSERT_TRUE(decodePng(bytes, decoded, error)) << error;
    EXPECT_EQ(pixelsOf(decoded), flat);
}

// A header whose size is out of bounds, or more than its image data can
// hold, is refused before the decoder runs (whose own errors read
// differently) and so before it reserves anything.
struct HeaderCase {
    const char *name;
    std::uint32_t width;
    std::uint32_t height;
    const char *reason;
};

class RefusedHeaders : public testing::TestWithParam<HeaderCase> {};

TEST_P(RefusedHeaders, FailWithTheReasonBeforeDecoding)
{
    const HeaderCase &c = GetParam();
    const std::vector<std::uint8_t> bytes = bytesOf(pngClaimingSize(c.width, c.height));
    DecodedPng decoded;
    std::string error;
    EXPECT_FALSE(decodePng(bytes, decoded, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_FALSE(decoded.pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, RefusedHeaders,
    testing::Values(HeaderCase{"Huge", 60000, 60000, "PNG size 60000x60000 outside 1..16384"},
                    HeaderCase{"OneSideTooLong", 1, 16385, "PNG size 1x16385 outside 1..16384"},
                    HeaderCase{"ZeroWidth", 0, 1, "PNG size 0x1 outside 1..16384"},
                    HeaderCase{"WithinBoundsButMoreThanTheDataHolds", 16384, 1024,
                               "PNG size 16384x1024 needs more than its "}),
    [](const auto &info) { return info.param.name; });

// A PNG whose header declares the given image, followed by compressed bytes
// of image data that are all zero: no zlib stream, so a PNG the size checks
// let through is refused when its image data is inflated. It may have a
// transparent colour (black), and an empty image data chunk first, so that
// the decoder reads a copy of it. The compressed bytes are split over as many
// image data chunks as given, all but the last of the same size.
struct DeclaredImage {
    const char *name;
    std::uint32_t width;
    std::uint32_t height;
    std::uint8_t depth;
    std::uint8_t colourType;
    bool interlaced;
    std::size_t imageDataBytes;
    const char *reason; // what the refusal says
    bool transparentColour = false;
    bool readFromACopy = false;
    std::size_t imageDataChunks = 1;
};

void PrintTo(const DeclaredImage &image, std::ostream *out)
{
    *out << image.name;
}

class DeclaredImages : public testing::TestWithParam<DeclaredImage> {};

TEST_P(DeclaredImages, AreRefusedForTheirSizeOnlyPastTheBound)
{
    const DeclaredImage &c = GetParam();
    std::vector<Chunk> chunks{{"IHDR", headerData(c.width, c.height, c.depth, c.colourType, c.interlaced)}};
    if (c.transparentColour)
        chunks.emplace_back("tRNS", std::vector<std::uint8_t>(c.colourType == 2 ? 6 : 2, 0));
    if (c.readFromACopy)
        chunks.emplace_back("IDAT", std::vector<std::uint8_t>{});
    const std::size_t chunkBytes = c.imageDataBytes / c.imageDataChunks;
    for (std::size_t i = 1; i < c.imageDataChunks; ++i)
        chunks.emplace_back("IDAT", std::vector<std::uint8_t>(chunkBytes, 0));
    chunks.emplace_back("IDAT", std::vector<std::uint8_t>(c.imageDataBytes - (c.imageDataChunks - 1) * chunkBytes, 0));
    const std::vector<std::uint8_t> bytes = pngOfChunks(chunks);
    DecodedPng decoded;
    std::string error;
    EXPECT_FALSE(decodePng(bytes, decoded, error));
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    EXPECT_FALSE(decoded.pixels);
}

constexpr const char *kPassesTheSizeChecks = "PNG image data does not inflate";
constexpr const char *kPastTheDataRatio = "needs more than its 3 bytes of image data can hold";
constexpr const char *kPastTheDecodeBound = "MiB to decode, more than the 1024 MiB allowed";

// A declared image with compressed bytes enough for its pixels at the widest,
// eight bytes each.
constexpr DeclaredImage withEnoughData(const char *name, std::uint32_t width, std::uint32_t height, std::uint8_t depth,
                                       std::uint8_t colourType, bool interlaced, const char *reason,
                                       bool transparentColour = false, bool readFromACopy = false,
                                       std::size_t imageDataChunks = 1)
{
    const std::size_t enough = std::size_t{width} * height * 8 / 1000 + 1024;
    return {name,   width,  height, depth, colourType, interlaced, enough, reason, transparentColour, readFromACopy,
            imageDataChunks};
}

// Grey and alpha rows of one pixel are three bytes with their filter byte:
// three compressed bytes hold 1032 of them, not one more.
INSTANTIATE_TEST_SUITE_P(
    DataRatio, DeclaredImages,
    testing::Values(DeclaredImage{"GreyAlphaRowsTheDataHolds", 1, 1032, 8, 4, false, 3, kPassesTheSizeChecks},
                    DeclaredImage{"GreyAlphaRowPastTheData", 1, 1033, 8, 4, false, 3, kPastTheDataRatio},
                    DeclaredImage{"GreyRowsTheDataHolds", 1, 1548, 8, 0, false, 3, kPassesTheSizeChecks},
                    DeclaredImage{"GreyRowPastTheData", 1, 1549, 8, 0, false, 3, kPastTheDataRatio}),
    [](const auto &info) { return info.param.name; });

// At the edge of the decode bound of 1 GiB, as the decoder holds its buffers:
// - 16-bit RGBA: the inflated rows (16w + 1 bytes a row) and the 16-bit image
//   (8 bytes a pixel) at once;
// - interlaced: the inflated rows grow past the decoder's guess, so their
//   buffer doubles to twice it, beside the image and a pass's buffer;
// - grey and alpha: the image of two channels and its RGBA copy; so grey with
//   a transparent colour, to which the decoder adds the alpha channel;
// - read from a copy: the copy of the PNG too, held while the decoder runs
//   (here over half a megabyte of compressed data);
// - the list of the chunks read, held throughout: 16 bytes a chunk, so that
//   16-bit RGBA at the bound has room for 7680 of them (the header, the end
//   and 7678 image data chunks).
INSTANTIATE_TEST_SUITE_P(
    DecodeBound, DeclaredImages,
    testing::Values(withEnoughData("Rgba16AtTheBound", 8192, 8191, 16, 6, false, kPassesTheSizeChecks),
                    withEnoughData("Rgba16PastTheBound", 8192, 8192, 16, 6, false, kPastTheDecodeBound),
                    withEnoughData("Rgba16LargestSide", 16384, 16384, 16, 6, false, kPastTheDecodeBound),
                    // The bound holds whatever data follows: too little for
                    // the size is not what the refusal names.
                    DeclaredImage{"Rgba16LargestSideWithLittleData", 16384, 16384, 16, 6, false, 3,
                                  kPastTheDecodeBound},
                    withEnoughData("Rgba8LargestSide", 16384, 16384, 8, 6, false, kPastTheDecodeBound),
                    withEnoughData("InterlacedRgba16AtTheBound", 4096, 8191, 16, 6, true, kPassesTheSizeChecks),
                    withEnoughData("InterlacedRgba16PastTheBound", 4096, 8192, 16, 6, true, kPastTheDecodeBound),
                    withEnoughData("InterlacedRgba8AtTheBound", 8192, 8191, 8, 6, true, kPassesTheSizeChecks),
                    withEnoughData("InterlacedRgba8PastTheBound", 8192, 8192, 8, 6, true, kPastTheDecodeBound),
                    withEnoughData("GreyAlphaAtTheBound", 16384, 10922, 8, 4, false, kPassesTheSizeChecks),
                    withEnoughData("GreyAlphaPastTheBound", 16384, 10923, 8, 4, false, kPastTheDecodeBound),
                    withEnoughData("GreyTransparentAtTheBound", 16384, 10922, 8, 0, false, kPassesTheSizeChecks, true),
                    withEnoughData("GreyTransparentPastTheBound", 16384, 10923, 8, 0, false, kPastTheDecodeBound, true),
                    withEnoughData("Rgba16FromACopyPastTheBound", 8192, 8191, 16, 6, false, kPastTheDecodeBound, false,
                                   true),
                    withEnoughData("Rgba16InChunksAtTheBound", 8192, 8191, 16, 6, false, kPassesTheSizeChecks, false,
                                   false, 7678),
                    withEnoughData("Rgba16InChunksPastTheBound", 8192, 8191, 16, 6, false, kPastTheDecodeBound, false,
                                   false, 7679)),
    [](const auto &info) { return info.param.name; });

TEST(PngDecode, TheDecodeBoundRefusalNamesTheImage)
{
    const std::vector<std::uint8_t> bytes = pngOfChunks({{"IHDR", headerData(16384, 16384, 16, 6, false)},
                                                         {"IDAT", std::vector<std::uint8_t>(2200000, 0)}});
    DecodedPng decoded;
    std::string error;
    ASSERT_FALSE(decodePng(bytes, decoded, error));
    EXPECT_EQ(error, "PNG size 16384x16384 of 16-bit samples needs 4097 MiB to decode, more than the 1024 MiB allowed");
}

// The index-th sample of depth bits in bytes, packed from the high bit.
unsigned sampleAt(const std::vector<unsigned char> &bytes, unsigned depth, unsigned index)
{
    unsigned value = 0;
    for (unsigned bit = index * depth; bit < (index + 1) * depth; ++bit)
        value = value << 1 | (bytes[bit / 8] >> (7 - bit % 8) & 1);
    return value;
}

// A PNG of random samples in the format (with no key or palette given),
// whose transparent colour, when keyed, is its first pixel's.
std::vector<std::uint8_t> randomPng(unsigned width, unsigned height, PngFormat format, bool keyed,
                                    std::mt19937 &random)
{
    // Enough for the widest pixels, eight bytes.
    std::vector<unsigned char> samples(std::size_t{width} * height * 8);
    for (unsigned char &sample : samples)
        sample = static_cast<unsigned char>(random());
    if (keyed) {
        const bool rgb = format.type == LCT_RGB;
        format.key = std::array{sampleAt(samples, format.depth, 0), sampleAt(samples, format.depth, rgb ? 1 : 0),
                                sampleAt(samples, format.depth, rgb ? 2 : 0)};
    }
    return encodeAs(samples, width, height, format);
}

// Every colour type at every depth it allows, interlaced or not, and grey
// and RGB with a transparent colour (the first pixel's), decode as the
// reference decoder reads them (16-bit samples by their high byte).
TEST(PngDecode, EveryPixelFormatDecodesAsTheReferenceDecoder)
{
    const std::pair<LodePNGColorType, unsigned> formats[] = {
        {LCT_GREY, 1}, {LCT_GREY, 2},        {LCT_GREY, 4},        {LCT_GREY, 8},  {LCT_GREY, 16},
        {LCT_RGB, 8},  {LCT_RGB, 16},        {LCT_GREY_ALPHA, 8},  {LCT_GREY_ALPHA, 16},
        {LCT_RGBA, 8}, {LCT_RGBA, 16},
    };
    const unsigned width = 13;
    const unsigned height = 11;
    std::mt19937 random(7);
    for (const auto &[type, depth] : formats) {
        for (const auto &[interlaced, keyed] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
            if (keyed && type != LCT_GREY && type != LCT_RGB)
                continue;
            SCOPED_TRACE(testing::Message() << "colour type " << type << ", depth " << depth
                                            << (interlaced ? ", interlaced" : "") << (keyed ? ", keyed" : ""));
            const std::vector<std::uint8_t> png = randomPng(width, height, {type, depth, interlaced}, keyed, random);
            ASSERT_FALSE(png.empty());
            DecodedPng decoded;
            ASSERT_NO_FATAL_FAILURE(decodeAsTheReference(png, decoded));
            if (type == LCT_GREY || type == LCT_RGB) {
                EXPECT_EQ(decoded.pixels[3], keyed ? 0 : 255) << "the first pixel's alpha";
            }
        }
    }
}

// The filtered rows of an image compressed, as its image data holds them.
std::vector<std::uint8_t> deflated(const std::vector<std::uint8_t> &filtered)
{
    std::vector<unsigned char> compressed;
    lodepng::compress(compressed, std::vector<unsigned char>(filtered.begin(), filtered.end()));
    return {compressed.begin(), compressed.end()};
}

// The list of the chunks read counts against the decode bound as the chunks
// are walked, before it is made: a PNG whose list alone passes the bound is
// refused at the chunk that passes it, never listed first. A bound above the
// largest counts as the largest.
TEST(PngDecode, TheChunkListIsHeldToTheDecodeBoundBeforeItIsMade)
{
    // A grey pixel of 5, its image data in two chunks: four chunks to list,
    // the header at byte 8 and the end at byte 77.
    const std::vector<std::uint8_t> data = deflated({0, 5});
    const std::vector<std::uint8_t> inTwo = pngOfChunks({{"IHDR", headerData(1, 1, 8, 0, false)},
                                                         {"IDAT", {data.begin(), data.begin() + 2}},
                                                         {"IDAT", {data.begin() + 2, data.end()}}});
    const std::vector<std::uint8_t> largest = pngOfChunks({{"IHDR", headerData(16384, 16384, 16, 6, false)},
                                                           {"IDAT", std::vector<std::uint8_t>(2200000, 0)}});
    const struct {
        const char *what;
        const std::vector<std::uint8_t> &png;
        std::uint64_t bound;
        const char *reason; // empty when it decodes
    } cases[] = {
        {"within the bound", inTwo, 1 << 20, ""},
        {"the end chunk past the bound", inTwo, 4 * sizeof(PngChunk) - 1,
         "PNG has too many chunks to read: listing the one at byte 77 takes more than the 63 bytes allowed"},
        {"the header past the bound", inTwo, sizeof(PngChunk) - 1,
         "PNG has too many chunks to read: listing the one at byte 8 takes more than the 15 bytes allowed"},
        {"a bound above the largest", largest, std::numeric_limits<std::uint64_t>::max(),
         "PNG size 16384x16384 of 16-bit samples needs 4097 MiB to decode, more than the 1024 MiB allowed"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPng decoded;
        std::string error;
        const bool decodes = decodePng(c.png, c.bound, decoded, error);
        if (*c.reason == '\0') {
            ASSERT_TRUE(decodes) << error;
            EXPECT_EQ(pixelsOf(decoded), (std::vector<std::uint8_t>{5, 5, 5, 255}));
        } else {
            EXPECT_FALSE(decodes);
            EXPECT_EQ(error, c.reason);
            EXPECT_FALSE(decoded.pixels);
        }
    }
}

// A caller's bound below the library's holds the whole decode, not only the
// list of chunks: a real 1024×1024 RGBA PNG needs its 4 MiB image and its 4
// MiB of inflated rows at once, just over 8 MiB, which a bound of 8 MiB
// refuses before anything is allocated and one of 9 MiB lets decode.
TEST(PngDecode, ACallersBoundBelowTheLibrarysHoldsTheWholeDecode)
{
    const std::uint32_t side = 1024;
    const std::vector<unsigned char> flat(std::size_t{4} * side * side, 77);
    const std::vector<std::uint8_t> png = encodeAs(flat, side, side, PngFormat{});
    ASSERT_FALSE(png.empty());
    const struct {
        std::uint64_t bound;
        const char *reason; // empty when it decodes
    } cases[] = {
        {8 << 20, "PNG size 1024x1024 of 8-bit samples needs 9 MiB to decode, more than the 8 MiB allowed"},
        {9 << 20, ""},
        {kMaxPngDecodeBytes, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "a bound of " << c.bound << " bytes");
        DecodedPng decoded;
        std::string error;
        const bool decodes = decodePng(png, c.bound, decoded, error);
        if (*c.reason == '\0') {
            ASSERT_TRUE(decodes) << error;
            EXPECT_EQ(pixelsOf(decoded), std::vector<std::uint8_t>(flat.begin(), flat.end()));
        } else {
            EXPECT_FALSE(decodes);
            EXPECT_EQ(error, c.reason);
            EXPECT_FALSE(decoded.pixels);
        }
    }
}

// Where a paletted PNG's image data stands among its chunks: after its
// palette and alphas, as it must, or wrongly before either.
enum class ImageDataAt { Last, BeforePalette, BeforeAlphas };

// A paletted PNG of one row of indices packed at depth bits, with a palette
// of colours (RGB) and their alphas when given.
std::vector<std::uint8_t> palettedPng(unsigned depth, const std::vector<std::uint8_t> &indices,
                                      const std::vector<std::uint8_t> &colours, const std::vector<std::uint8_t> &alphas,
                                      ImageDataAt imageDataAt = ImageDataAt::Last)
{
    std::vector<std::uint8_t> row{0}; // no filter
    for (std::size_t i = 0; i < indices.size(); ++i) {
        const unsigned bit = static_cast<unsigned>(i * depth % 8);
        if (bit == 0)
            row.push_back(0);
        row.back() |= static_cast<std::uint8_t>(indices[i] << (8 - depth - bit));
    }
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> chunks{
        {"IHDR", headerData(static_cast<std::uint32_t>(indices.size()), 1, static_cast<std::uint8_t>(depth), 3, false)},
        {"PLTE", colours}};
    if (!alphas.empty())
        chunks.emplace_back("tRNS", alphas);
    const std::size_t at = imageDataAt == ImageDataAt::BeforePalette  ? 1
                           : imageDataAt == ImageDataAt::BeforeAlphas ? 2
                                                                      : chunks.size();
    chunks.emplace(chunks.begin() + static_cast<std::ptrdiff_t>(at), "IDAT", deflated(row));
    return pngOfChunks(chunks);
}

// The decoder leaves the palette entries past the palette unwritten: an index
// past it is refused, never coloured from whatever that memory held.
TEST(PngDecode, PaletteIndicesColourThePixelsOrAreRefusedPastThePalette)
{
    const std::vector<std::uint8_t> three{10, 20, 30, 40, 50, 60, 70, 80, 90};
    const std::vector<std::uint8_t> four{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120};
    const struct {
        const char *what;
        unsigned depth;
        std::vector<std::uint8_t> indices;
        std::vector<std::uint8_t> colours;
        std::vector<std::uint8_t> alphas;
        std::vector<std::uint8_t> rgba; // empty when refused
        const char *reason;
        ImageDataAt imageDataAt = ImageDataAt::Last;
    } cases[] = {
        {"8 bits", 8, {2, 0, 1}, three, {}, {70, 80, 90, 255, 10, 20, 30, 255, 40, 50, 60, 255}, ""},
        {"4 bits, the last colour", 4, {3, 1}, four, {}, {100, 110, 120, 255, 40, 50, 60, 255}, ""},
        {"2 bits with alphas for some", 2, {0, 1, 2}, three, {0, 128},
         {10, 20, 30, 0, 40, 50, 60, 128, 70, 80, 90, 255}, ""},
        {"1 bit", 1, {1, 0, 1}, {1, 2, 3, 4, 5, 6}, {}, {4, 5, 6, 255, 1, 2, 3, 255, 4, 5, 6, 255}, ""},
        {"8 bits, one past", 8, {0, 3}, three, {}, {}, "PNG pixel 1 has palette index 3 past its 3 colours"},
        {"8 bits, far past", 8, {255}, three, {}, {}, "PNG pixel 0 has palette index 255 past its 3 colours"},
        {"4 bits, past", 4, {1, 2, 15}, three, {}, {}, "PNG pixel 2 has palette index 15 past its 3 colours"},
        {"1 bit, past a one-colour palette", 1, {0, 1}, {1, 2, 3}, {}, {},
         "PNG pixel 1 has palette index 1 past its 1 colours"},
        {"an empty palette", 8, {0}, {}, {}, {}, "PNG palette of 0 bytes, not 1 to 256 colours of 3 bytes each"},
        {"more alphas than colours", 8, {0}, three, {1, 2, 3, 4}, {}, "malformed PNG palette transparency"},
        // Alphas after the image data would still colour it.
        {"palette after the image data", 8, {0}, three, {}, {}, "PNG palette at byte 63 after its image data",
         ImageDataAt::BeforePalette},
        {"alphas after the image data", 8, {0, 1}, three, {0, 0}, {},
         "PNG transparency at byte 85 after its image data", ImageDataAt::BeforeAlphas},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPng decoded;
        std::string error;
        const std::vector<std::uint8_t> png = palettedPng(c.depth, c.indices, c.colours, c.alphas, c.imageDataAt);
        const bool decodes = decodePng(png, decoded, error);
        if (c.rgba.empty()) {
            EXPECT_FALSE(decodes);
            EXPECT_EQ(error, c.reason);
            EXPECT_FALSE(decoded.pixels);
        } else {
            ASSERT_TRUE(decodes) << error;
            EXPECT_EQ(pixelsOf(decoded), c.rgba);
        }
    }
}

// A valid RGBA PNG with an empty chunk of the type right after its header,
// before its image data.
std::vector<std::uint8_t> withEmptyChunk(const char *type)
{
    return withEmptyChunk(bytesOf(encodePng(patternPixels(3, 2), 3, 2)), type);
}

// RGBA rows of the pattern, each with its filter byte, compressed.
std::vector<std::uint8_t> compressedRows(std::uint32_t width, std::uint32_t rows)
{
    const std::vector<std::uint8_t> pixels = patternPixels(width, rows);
    std::vector<std::uint8_t> filtered;
    for (std::uint32_t y = 0; y < rows; ++y) {
        filtered.push_back(0);
        filtered.insert(filtered.end(), pixels.begin() + 4 * width * y, pixels.begin() + 4 * width * (y + 1));
    }
    return deflated(filtered);
}

std::vector<std::uint8_t> rgbaPng(std::uint32_t width, std::uint32_t height,
                                  const std::vector<std::vector<std::uint8_t>> &imageData)
{
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> chunks{
        {"IHDR", headerData(width, height, 8, 6, false)}};
    for (const std::vector<std::uint8_t> &data : imageData)
        chunks.emplace_back("IDAT", data);
    return pngOfChunks(chunks);
}

// Bytes that are no PNG, or whose chunks do not hold together, are refused
// before the decoder runs. The chunks' checksums hold every byte of a chunk,
// and the image data's own checksum and size what the chunks carry: damage to
// either is refused too. So are chunks where PNG does not allow them, a
// header PNG does not allow, and a transparent colour no pixel can have.
TEST(PngDecode, BrokenStructureIsRefusedWithTheReason)
{
    const std::vector<std::uint8_t> valid = bytesOf(encodePng(patternPixels(3, 2), 3, 2));
    const std::vector<std::uint8_t> rows = compressedRows(3, 2);
    std::vector<std::uint8_t> wrongDataChecksum = rows;
    wrongDataChecksum.back() ^= 1;
    std::vector<std::uint8_t> changedChunk = rgbaPng(3, 2, {rows});
    changedChunk[8 + 25 + 8 + 3] ^= 0x10;
    std::vector<std::uint8_t> streamAndMore = rows;
    streamAndMore.push_back(0);
    // The chunks of a one-pixel paletted PNG, and of a grey one of two pixels
    // of 5 and 9, in rows with their filter bytes.
    const Chunk header{"IHDR", headerData(1, 1, 8, 3, false)};
    const Chunk palette{"PLTE", {1, 2, 3}};
    const Chunk alphas{"tRNS", {0}};
    const Chunk imageData{"IDAT", deflated({0, 0})};
    const Chunk text{"teXt", bytesOf(std::string("Comment\0a second header follows", 31))};
    const Chunk greyHeader{"IHDR", headerData(2, 1, 8, 0, false)};
    const Chunk greyImageData{"IDAT", deflated({0, 5, 9})};
    const struct {
        const char *what;
        std::vector<std::uint8_t> bytes;
        const char *reason;
    } cases[] = {
        {"nothing", {}, "not a PNG"},
        {"text", bytesOf("not a png at all, but long enough"), "not a PNG"},
        {"cut inside a chunk", {valid.begin(), valid.begin() + 40}, "PNG cut short"},
        {"without its end chunk", {valid.begin(), valid.end() - 12}, "PNG cut short"},
        {"a chunk a decoder must know", withEmptyChunk("ABCD"),
         "PNG chunk at byte 33 is of a kind that must be known and is not"},
        {"a byte of a chunk changed", changedChunk, "PNG chunk at byte 33 fails its checksum"},
        {"the image data's checksum changed", rgbaPng(3, 2, {wrongDataChecksum}),
         "PNG image data does not inflate: incorrect data check"},
        {"more rows than the header's", rgbaPng(3, 1, {rows}),
         "PNG image data inflates to more than the 13 bytes its header's size needs"},
        {"fewer rows than the header's", rgbaPng(3, 3, {rows}),
         "PNG image data inflates to 26 bytes, its header's size needs 39"},
        {"the stream cut short", rgbaPng(3, 2, {{rows.begin(), rows.end() - 5}}), "PNG image data cut short"},
        {"a byte after the stream", rgbaPng(3, 2, {streamAndMore}),
         "PNG image data goes on after its compressed stream"},
        {"a chunk after the stream", rgbaPng(3, 2, {rows, {0}}), "PNG image data goes on after its compressed stream"},
        {"no image data", rgbaPng(3, 2, {}), "PNG size 3x2 needs more than its 0 bytes of image data can hold"},
        // The decoder would take a later header or palette over the checked
        // one, and apply alphas that come after the image data.
        {"a second, empty header after the image data", pngOfChunks({header, palette, imageData, text, {"IHDR", {}}}),
         "PNG has a second header chunk at byte 121"},
        {"a second header before the image data", pngOfChunks({header, palette, header, imageData}),
         "PNG has a second header chunk at byte 48"},
        {"a second palette", pngOfChunks({header, palette, palette, imageData}),
         "PNG has a second palette chunk at byte 48"},
        {"a second transparency", pngOfChunks({header, palette, alphas, alphas, imageData}),
         "PNG has a second transparency chunk at byte 61"},
        {"alphas before the palette", pngOfChunks({header, alphas, palette, imageData}),
         "PNG palette at byte 46 after its transparency"},
        {"alphas after the image data", pngOfChunks({header, palette, imageData, alphas}),
         "PNG transparency at byte 78 after its image data"},
        {"a transparent colour after the image data", pngOfChunks({greyHeader, greyImageData, {"tRNS", {0, 5}}}),
         "PNG transparency at byte 66 after its image data"},
        {"an RGB image's palette after the image data",
         pngOfChunks({{"IHDR", headerData(1, 1, 8, 2, false)}, {"IDAT", deflated({0, 5, 5, 5})}, palette}),
         "PNG palette at byte 65 after its image data"},
        // Indices of 16 bits have no grey of 8 bits to come from.
        {"a 16-bit paletted header",
         pngOfChunks({{"IHDR", headerData(1, 1, 16, 3, false)}, palette, {"IDAT", deflated({0, 0, 0})}}),
         "unknown PNG pixel format"},
        // The decoder keeps the low byte of each sample, and would make the
        // pixel of 5 transparent; no pixel matches these colours.
        {"an 8-bit grey transparent colour of 0x0105", pngOfChunks({greyHeader, {"tRNS", {1, 5}}, greyImageData}),
         "PNG transparent colour has a sample of 261, more than 8 bits hold"},
        {"an RGB transparent colour of 0x0105, 5, 5",
         pngOfChunks({{"IHDR", headerData(1, 1, 8, 2, false)},
                      {"tRNS", {1, 5, 0, 5, 0, 5}},
                      {"IDAT", deflated({0, 5, 5, 5})}}),
         "PNG transparent colour has a sample of 261, more than 8 bits hold"},
        {"a 2-bit grey transparent colour of 0x0102",
         pngOfChunks({{"IHDR", headerData(1, 1, 2, 0, false)}, {"tRNS", {1, 2}}, {"IDAT", deflated({0, 0x80})}}),
         "PNG transparent colour has a sample of 258, more than 2 bits hold"},
        {"a grey transparent colour of three bytes", pngOfChunks({greyHeader, {"tRNS", {0, 5, 0}}, greyImageData}),
         "PNG transparent colour of 3 bytes, its image's needs 2"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPng decoded;
        std::string error;
        EXPECT_FALSE(decodePng(c.bytes, decoded, error));
        EXPECT_EQ(error, c.reason);
        EXPECT_FALSE(decoded.pixels);
    }
}

// The decoder reads a PNG's own bytes, or a copy without its palette when an
// image data chunk is empty: a palette or transparency chunk that PNG does
// not allow the image, or a malformed palette that the image need not have,
// is refused the same on both paths, with the same reason. A palette that only suggests colours to
// an RGB or RGBA image decodes on both.
TEST(PngDecode, AFileGetsOneAnswerWithOrWithoutAnEmptyImageDataChunk)
{
    const Chunk grey{"IHDR", headerData(1, 1, 8, 0, false)};
    const Chunk greyData{"IDAT", deflated({0, 5})};
    const Chunk greyAlpha{"IHDR", headerData(1, 1, 8, 4, false)};
    const Chunk greyAlphaData{"IDAT", deflated({0, 5, 6})};
    const Chunk rgb{"IHDR", headerData(1, 1, 8, 2, false)};
    const Chunk rgbData{"IDAT", deflated({0, 5, 6, 7})};
    const Chunk rgba{"IHDR", headerData(1, 1, 8, 6, false)};
    const Chunk rgbaData{"IDAT", deflated({0, 5, 6, 7, 8})};
    const Chunk paletted{"IHDR", headerData(1, 1, 8, 3, false)};
    const Chunk indexData{"IDAT", deflated({0, 0})};
    const Chunk threeColours{"PLTE", {1, 2, 3, 4, 5, 6, 7, 8, 9}};
    const struct {
        const char *what;
        std::vector<Chunk> chunks;
        const char *reason; // empty when it decodes
    } cases[] = {
        {"an RGB image with a suggested palette", {rgb, threeColours, rgbData}, ""},
        {"an RGB image with a suggested palette and a transparent colour",
         {rgb, threeColours, {"tRNS", {0, 5, 0, 6, 0, 7}}, rgbData},
         ""},
        {"an RGBA image with a suggested palette of 256 colours",
         {rgba, {"PLTE", std::vector<std::uint8_t>(3 * 256, 9)}, rgbaData},
         ""},
        {"an empty palette in a grey image", {grey, {"PLTE", {}}, greyData}, "grey PNG with a palette"},
        {"a palette in a grey image", {grey, threeColours, greyData}, "grey PNG with a palette"},
        {"a palette in a grey and alpha image", {greyAlpha, threeColours, greyAlphaData},
         "grey and alpha PNG with a palette"},
        {"an RGB image's palette of 4 bytes", {rgb, {"PLTE", {1, 2, 3, 4}}, rgbData},
         "PNG palette of 4 bytes, not 1 to 256 colours of 3 bytes each"},
        {"an RGB image's empty palette", {rgb, {"PLTE", {}}, rgbData},
         "PNG palette of 0 bytes, not 1 to 256 colours of 3 bytes each"},
        {"an RGBA image's palette of 257 colours", {rgba, {"PLTE", std::vector<std::uint8_t>(3 * 257, 9)}, rgbaData},
         "PNG palette of 771 bytes, not 1 to 256 colours of 3 bytes each"},
        {"a paletted image's palette of 4 bytes", {paletted, {"PLTE", {1, 2, 3, 4}}, indexData},
         "PNG palette of 4 bytes, not 1 to 256 colours of 3 bytes each"},
        {"a paletted image without a palette", {paletted, indexData}, "paletted PNG without a palette"},
        {"a transparency chunk in a grey and alpha image", {greyAlpha, {"tRNS", {0, 5}}, greyAlphaData},
         "grey and alpha PNG with a transparency chunk"},
        {"a transparency chunk in an RGBA image", {rgba, {"tRNS", {0, 5, 0, 6, 0, 7}}, rgbaData},
         "RGBA PNG with a transparency chunk"},
    };
    for (const auto &c : cases) {
        const std::vector<std::uint8_t> png = pngOfChunks(c.chunks);
        for (const bool emptyImageData : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.what << (emptyImageData ? ", with an empty image data chunk" : ""));
            const std::vector<std::uint8_t> bytes = emptyImageData ? withEmptyChunk(png, "IDAT") : png;
            DecodedPng decoded;
            if (*c.reason == '\0') {
                ASSERT_NO_FATAL_FAILURE(decodeAsTheReference(bytes, decoded));
                continue;
            }
            std::string error;
            EXPECT_FALSE(decodePng(bytes, decoded, error));
            EXPECT_EQ(error, c.reason);
            EXPECT_FALSE(decoded.pixels);
        }
    }
}

// A chunk a decoder may skip is skipped.
TEST(PngDecode, AChunkADecoderMaySkipIsSkipped)
{
    DecodedPng decoded;
    std::string error;
    ASSERT_TRUE(decodePng(withEmptyChunk("abCD"), decoded, error)) << error;
    EXPECT_EQ(pixelsOf(decoded), patternPixels(3, 2));
}

// Image data split over chunks anywhere is one stream.
TEST(PngDecode, ImageDataSplitOverChunksDecodes)
{
    const std::vector<std::uint8_t> rows = compressedRows(5, 4);
    for (std::size_t split = 1; split < rows.size(); ++split) {
        SCOPED_TRACE(split);
        DecodedPng decoded;
        std::string error;
        ASSERT_TRUE(decodePng(rgbaPng(5, 4, {{rows.begin(), rows.begin() + split}, {rows.begin() + split, rows.end()}}),
                              decoded, error))
            << error;
        EXPECT_EQ(pixelsOf(decoded), patternPixels(5, 4));
    }
}

// An empty image data chunk is valid and carries nothing, wherever it is:
// before the compressed stream, inside it or after its end, in an image of
// any kind. The decoder reads a copy without it, which keeps a transparent
// colour.
TEST(PngDecode, EmptyImageDataChunksDecodeAsTheReferenceDecoder)
{
    const std::vector<std::uint8_t> rows = compressedRows(5, 4);
    const auto half = rows.begin() + static_cast<std::ptrdiff_t>(rows.size() / 2);
    std::mt19937 random(34);
    const struct {
        const char *what;
        std::vector<std::uint8_t> png;
        bool pattern = false; // whether it holds the RGBA pattern
    } cases[] = {
        {"before the stream", rgbaPng(5, 4, {{}, rows}), true},
        {"before and after the stream", rgbaPng(5, 4, {{}, {}, rows, {}}), true},
        {"inside the stream", rgbaPng(5, 4, {{rows.begin(), half}, {}, {half, rows.end()}}), true},
        {"after the stream", rgbaPng(5, 4, {rows, {}}), true},
        {"before a keyed grey image's stream",
         withEmptyChunk(randomPng(5, 4, {LCT_GREY, 8}, true, random), "IDAT")},
        {"before a keyed 16-bit RGB image's stream",
         withEmptyChunk(randomPng(5, 4, {LCT_RGB, 16}, true, random), "IDAT")},
        {"before a paletted image's stream",
         withEmptyChunk(palettedPng(2, {3, 1, 0, 2}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {0, 90}), "IDAT")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPng decoded;
        ASSERT_NO_FATAL_FAILURE(decodeAsTheReference(c.png, decoded));
        if (c.pattern) {
            EXPECT_EQ(pixelsOf(decoded), patternPixels(5, 4));
        }
    }
}

// Valid PNGs with bytes changed at random or cut short, their chunks'
// checksums made right again so that the changes reach what reads the chunks:
// the decoder either fails with a reason or gives the image the reference
// decoder gives. Ours checks more than the reference decoder (palette indices
// past the palette, image data past its stream), so it never decodes what
// that one refuses; where that one decodes, ours may still refuse. Changes
// to a palette and its alphas give another valid PNG, whose colours must be
// the reference decoder's; so do changes to a transparent colour.
TEST(PngDecode, DamagedPngsDecodeAsTheReferenceDecoderOrAreRefused)
{
    std::vector<std::uint8_t> colours(27);
    std::iota(colours.begin(), colours.end(), std::uint8_t{100});
    std::mt19937 random(20261216);
    const std::vector<std::uint8_t> sources[] = {
        bytesOf(encodePng(patternPixels(9, 7), 9, 7)),
        palettedPng(4, {0, 1, 2, 3, 4, 5, 6, 7, 8}, colours, {0, 64, 128, 192, 255}),
        randomPng(9, 7, {LCT_GREY, 8}, true, random),
        randomPng(9, 7, {LCT_RGB, 8}, true, random),
    };
    int changedAndDecoded = 0;
    for (int round = 0; round < 2000 * static_cast<int>(std::size(sources)); ++round) {
        SCOPED_TRACE(round);
        const std::vector<std::uint8_t> &valid = sources[round % std::size(sources)];
        std::vector<std::uint8_t> bytes = valid;
        if (random() % 4 == 0)
            bytes.resize(random() % bytes.size());
        for (int flips = 1 + random() % 4; flips > 0 && !bytes.empty(); --flips)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        lutstest::fixChunkChecksums(bytes);
        DecodedPng decoded;
        std::string error;
        if (!decodePng(bytes, decoded, error)) {
            ASSERT_FALSE(error.empty());
            ASSERT_FALSE(decoded.pixels);
            continue;
        }
        ASSERT_NO_FATAL_FAILURE(decodeAsTheReference(bytes, decoded));
        changedAndDecoded += bytes != valid;
    }
    // The comparison was made on PNGs other than the valid ones.
    EXPECT_GT(changedAndDecoded, 100);
}

} // namespace
