#include "PngFiles.h"

#include "shared/PngDecode.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using lutstest::encodePng;
using lutstest::patternPixels;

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
    EXPECT_EQ(decoded.pixels, (std::vector<std::uint8_t>{0, 0, 0, 255, 128, 128, 128, 255, 255, 255, 255, 255}));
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
    EXPECT_EQ(decoded.pixels, patternPixels(3, 2));
}

// A valid PNG with bytes changed at random or cut short: the decoder either
// gives an image whose byte count fits its size, or fails with a reason.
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
            // The header's checksum keeps a damaged size from being read.
            ASSERT_EQ(decoded.width, 9u) << round;
            ASSERT_EQ(decoded.height, 7u) << round;
            ASSERT_EQ(decoded.pixels.size(), std::size_t{4} * decoded.width * decoded.height) << round;
        } else {
            ASSERT_FALSE(error.empty()) << round;
            ASSERT_TRUE(decoded.pixels.empty()) << round;
        }
    }
}

} // namespace
