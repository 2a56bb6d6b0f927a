#include "PngFiles.h"

#include "shared/PngDecode.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using lutstest::encodePng;
using lutstest::patternPixels;
using lutstest::pngClaimingSize;
using lutstest::pixelsOf;

std::vector<std::uint8_t> bytesOf(const std::string &text)
{
    return {text.begin(), text.end()};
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
                    HeaderCase{"WithinBoundsButMoreThanTheDataHolds", 16384, 16384,
                               "PNG size 16384x16384 needs more than its "}),
    [](const auto &info) { return info.param.name; });

// A valid PNG with an empty image data chunk before its own.
std::vector<std::uint8_t> withEmptyImageData()
{
    std::vector<std::uint8_t> bytes = bytesOf(encodePng(patternPixels(3, 2), 3, 2));
    std::vector<std::uint8_t> chunk{0, 0, 0, 0, 'I', 'D', 'A', 'T', 0, 0, 0, 0};
    lodepng_chunk_generate_crc(chunk.data());
    constexpr std::size_t kAfterTheHeader = 8 + 25;
    bytes.insert(bytes.begin() + kAfterTheHeader, chunk.begin(), chunk.end());
    return bytes;
}

// Bytes that are no PNG, or whose chunks do not hold together, are refused
// before the decoder runs.
TEST(PngDecode, BrokenStructureIsRefusedWithTheReason)
{
    const std::vector<std::uint8_t> valid = bytesOf(encodePng(patternPixels(3, 2), 3, 2));
    const struct {
        const char *what;
        std::vector<std::uint8_t> bytes;
        const char *reason;
    } cases[] = {
        {"nothing", {}, "not a PNG"},
        {"text", bytesOf("not a png at all, but long enough"), "not a PNG"},
        {"cut inside a chunk", {valid.begin(), valid.begin() + 40}, "PNG cut short"},
        {"without its end chunk", {valid.begin(), valid.end() - 12}, "PNG cut short"},
        {"an empty image data chunk", withEmptyImageData(), "empty PNG image data chunk"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DecodedPng decoded;
        std::string error;
        EXPECT_FALSE(decodePng(c.bytes, decoded, error));
        EXPECT_EQ(error, c.reason);
    }
}

// A valid PNG with bytes changed at random or cut short: the decoder either
// gives an image of the header's size, or fails with a reason.
TEST(PngDecode, DamagedPngsNeverGiveAnInconsistentImage)
{
    const std::vector<std::uint8_t> valid = bytesOf(encodePng(patternPixels(9, 7), 9, 7));
    std::mt19937 random(20261216);
    for (int round = 0; round < 2000; ++round) {
        std::vector<std::uint8_t> bytes = valid;
        if (random() % 4 == 0)
            bytes.resize(random() % bytes.size());
        for (int flips = 1 + random() % 4; flips > 0 && !bytes.empty(); --flips)
            bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
        DecodedPng decoded;
        std::string error;
        if (decodePng(bytes, decoded, error)) {
            ASSERT_TRUE(decoded.pixels) << round;
            ASSERT_GE(decoded.width, 1u) << round;
            ASSERT_GE(decoded.height, 1u) << round;
            ASSERT_LE(decoded.width, kMaxPngSide) << round;
            ASSERT_LE(decoded.height, kMaxPngSide) << round;
        } else {
            ASSERT_FALSE(error.empty()) << round;
            ASSERT_FALSE(decoded.pixels) << round;
        }
    }
}

} // namespace
