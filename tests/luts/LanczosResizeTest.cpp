#include "PngFiles.h"
#include "TempDir.h"

#include "Util/RunProgram.h"
#include "shared/LanczosResize.h"
#include "shared/PngDecode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

using lutstest::encodePng;
using lutstest::patternPixels;

std::vector<std::uint8_t> readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Hard edges in every channel: squares of 6 × 6 pixels, red and green
// alternating, blue dark left of the middle and bright right of it. Only a
// Lanczos-3 filter of the right width rings and blurs them as OpenImageIO's
// does; smooth ramps come out alike from any normalised filter.
std::vector<std::uint8_t> checkerPixels(std::uint32_t width, std::uint32_t height)
{
    std::vector<std::uint8_t> pixels;
    for (std::uint32_t y = 0; y < height; ++y) {
        for (std::uint32_t x = 0; x < width; ++x) {
            const bool odd = (x / 6 + y / 6) % 2 != 0;
            pixels.push_back(odd ? 230 : 20);
            pixels.push_back(odd ? 20 : 230);
            pixels.push_back(x < width / 2 ? 10 : 245);
            pixels.push_back(255);
        }
    }
    return pixels;
}

std::vector<std::uint8_t> resized(const std::vector<std::uint8_t> &source, std::uint32_t sourceWidth,
                                  std::uint32_t sourceHeight, std::uint32_t targetWidth, std::uint32_t targetHeight)
{
    std::vector<std::uint8_t> target(std::size_t{4} * targetWidth * targetHeight);
    resizeLanczos3(source.data(), sourceWidth, sourceHeight, target.data(), targetWidth, targetHeight);
    return target;
}

// Our resizer against OpenImageIO's Lanczos-3 resize of the same opaque PNG.
// The two may differ in rounding and at the image border by a level or two;
// the average must stay well below one.
struct ResizeCase {
    const char *name;
    std::uint32_t sourceWidth, sourceHeight, targetWidth, targetHeight;
    std::vector<std::uint8_t> (*pixels)(std::uint32_t width, std::uint32_t height) = patternPixels;
};

class LanczosResizeAgainstOiio : public testing::TestWithParam<ResizeCase> {};

TEST_P(LanczosResizeAgainstOiio, AgreesWithinTwoLevels)
{
    const ResizeCase &c = GetParam();
    TempDir dir;
    const std::vector<std::uint8_t> source = c.pixels(c.sourceWidth, c.sourceHeight);
    std::ofstream(dir.file("in.png"), std::ios::binary) << encodePng(source, c.sourceWidth, c.sourceHeight);
    const std::string size = std::to_string(c.targetWidth) + "x" + std::to_string(c.targetHeight);
    ASSERT_EQ(vexa::runProgram({"oiiotool", dir.file("in.png"), "--resize:filter=lanczos3", size, "-o",
                                dir.file("out.png")}),
              0);
    DecodedPng reference;
    std::string error;
    ASSERT_TRUE(decodePng(readFile(dir.file("out.png")), reference, error)) << error;
    ASSERT_EQ(reference.width, c.targetWidth);
    ASSERT_EQ(reference.height, c.targetHeight);

    const std::vector<std::uint8_t> ours =
        resized(source, c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight);
    ASSERT_EQ(ours.size(), reference.byteCount());
    int largest = 0;
    double total = 0.0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const int difference = std::abs(int(ours[i]) - int(reference.pixels[i]));
        largest = std::max(largest, difference);
        total += difference;
    }
    EXPECT_LE(largest, 2);
    EXPECT_LT(total / ours.size(), 0.5);
}

INSTANTIATE_TEST_SUITE_P(Sizes, LanczosResizeAgainstOiio,
                         testing::Values(ResizeCase{"Upscale", 23, 17, 50, 40},
                                         ResizeCase{"Downscale", 96, 64, 37, 21},
                                         ResizeCase{"WiderButShorter", 40, 40, 64, 25},
                                         ResizeCase{"CheckerUpscale", 24, 18, 61, 47, checkerPixels},
                                         ResizeCase{"CheckerDownscale", 96, 72, 41, 29, checkerPixels}),
                         [](const auto &info) { return info.param.name; });

TEST(LanczosResize, SameSizeKeepsEveryPixel)
{
    const std::vector<std::uint8_t> source = patternPixels(9, 6);
    EXPECT_EQ(resized(source, 9, 6, 9, 6), source);
}

TEST(LanczosResize, FlatImageStaysFlat)
{
    const std::vector<std::uint8_t> flat(4 * 7 * 5, 200);
    EXPECT_EQ(resized(flat, 7, 5, 19, 3), std::vector<std::uint8_t>(4 * 19 * 3, 200));
}

} // namespace
