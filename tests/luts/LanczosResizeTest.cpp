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
};

class LanczosResizeAgainstOiio : public testing::TestWithParam<ResizeCase> {};

TEST_P(LanczosResizeAgainstOiio, AgreesWithinTwoLevels)
{
    const ResizeCase &c = GetParam();
    TempDir dir;
    const std::vector<std::uint8_t> source = patternPixels(c.sourceWidth, c.sourceHeight);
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
                                         ResizeCase{"WiderButShorter", 40, 40, 64, 25}),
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
