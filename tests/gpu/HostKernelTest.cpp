#include "GpuComparison.h"
#include "GpuLooks.h"
#include "HostKernel.h"

#include "sources/ArriLogC3.h"
#include "sources/PixelKernel.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Not a multiple of the block width, so a partial block runs at each row's end.
constexpr int kWidth = 300;
constexpr int kHeight = 6;
constexpr int kSrcStride = kWidth + 3;
constexpr int kDstStride = kWidth + 5;

class HostKernelTest : public testing::TestWithParam<int> {};

TEST_P(HostKernelTest, MatchesTheCpuKernel)
{
    const std::vector<OwnedLook> looks = gpuLooks(kWidth, kHeight);
    const OwnedLook& look = looks.at(GetParam());
    SCOPED_TRACE(look.name);
    const std::vector<float> source = oracleFrame(kWidth, kHeight, kSrcStride);
    std::vector<float> output = oracleFrame(kWidth, kHeight, kDstStride);
    runKernelOnHost({source.data(), kSrcStride, kWidth, kHeight, 0, 0, 0, output.data(), kDstStride}, look.params);
    expectFrameMatchesCpu(source, kSrcStride, output, kDstStride, kWidth, kHeight, look);
}

// NaN, infinities, denormals and values up to the float maximum: the
// kernel gives the CPU's NaN and infinities where the CPU gives them (the
// LogC3 looks decode the float maximum's encode past the float range).
TEST_P(HostKernelTest, SpecialValuesGiveTheCpuRender)
{
    const std::vector<OwnedLook> looks = gpuLooks(kSpecialValuesWidth, kSpecialValuesHeight);
    const OwnedLook& look = looks.at(GetParam());
    SCOPED_TRACE(look.name);
    const std::vector<float> source = specialValuesFrame();
    std::vector<float> output(source.size(), kPaddingMarker);
    runKernelOnHost({source.data(), kSpecialValuesWidth, kSpecialValuesWidth, kSpecialValuesHeight, 0, 0, 0,
                     output.data(), kSpecialValuesWidth},
                    look.params);
    expectFrameMatchesCpu(source, kSpecialValuesWidth, output, kSpecialValuesWidth, kSpecialValuesWidth,
                          kSpecialValuesHeight, look, kLargeValueTolerance);
}

// The decode turns to inf at the same encoded value as the CPU's, the
// encode of the float maximum among the values on either side.
TEST(HostKernelLogC3Test, DecodeOverflowsWhereTheCpuDecodeDoes)
{
    const float top = logC3Encode(std::numeric_limits<float>::max());
    float y = top;
    for (int step = 0; step < 64; ++step)
        y = std::nextafter(y, 0.0f);
    for (int step = 0; step < 128; ++step, y = std::nextafter(y, 100.0f)) {
        const float cpu = logC3Decode(y);
        EXPECT_TRUE(matchesCpu(kernelLogC3Decode(y), cpu, kLargeValueTolerance))
            << "y " << y << ": " << kernelLogC3Decode(y) << " instead of " << cpu;
    }
    EXPECT_TRUE(std::isinf(logC3Decode(top)));
}

INSTANTIATE_TEST_SUITE_P(Looks, HostKernelTest, testing::Range(0, static_cast<int>(gpuLooks(1, 1).size())),
                         [](const testing::TestParamInfo<int>& info) {
                             std::string name = gpuLooks(1, 1).at(info.param).name;
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

// Half floats with red and blue swapped, read and written by the kernel:
// the CPU's result rounded to the nearest half.
TEST(HostKernelFormatTest, HalfFloatsWithSwappedRedAndBlue)
{
    const OwnedLook look = everyTableLook();
    const std::vector<_Float16> source = swappedHalfFrame(kWidth, kHeight);
    std::vector<_Float16> output(source.size(), static_cast<_Float16>(kPaddingMarker));
    runKernelOnHost({reinterpret_cast<const float*>(source.data()), kWidth, kWidth, kHeight, 1, 1, 0,
                     reinterpret_cast<float*>(output.data()), kWidth},
                    look.params);
    expectSwappedHalfFrameMatchesCpu(source, output, kWidth, kHeight, look, 0);
}

// The 8-bit output: integer part of value · 255, limited to 0..255, red
// first whatever swapRB says.
TEST(HostKernelFormatTest, ConvertTo8BitWritesBytesUnswapped)
{
    OwnedLook look = everyTableLook();
    // A gain that pushes values past 1, an output table that leaves 0..1.
    look.params.outputLutDim = 0;
    const std::vector<float> source = oracleFrame(kWidth, kHeight, kWidth);
    std::vector<std::uint8_t> bytes(4 * static_cast<std::size_t>(kWidth) * kHeight + 8, 0xAB);
    runKernelOnHost({source.data(), kWidth, kWidth, kHeight, 0, 1, 1, reinterpret_cast<float*>(bytes.data()), kWidth},
                    look.params);

    const auto toByte = [](float v) {
        const double scaled = static_cast<double>(v) * 255.0;
        return static_cast<int>(scaled > 0 ? (scaled < 255 ? scaled : 255) : 0);
    };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t i = 4 * (static_cast<std::size_t>(y) * kWidth + x);
            // swapRB reads element 2 as red.
            const rgba in = {source[i + 2], source[i + 1], source[i], source[i + 3]};
            const rgba expected = processPixel(in, look.params, x, y, kWidth, kHeight, {1, 1}, {1, 1}, false);
            ASSERT_EQ(bytes[i], toByte(expected.r)) << x << "," << y;
            ASSERT_EQ(bytes[i + 1], toByte(expected.g));
            ASSERT_EQ(bytes[i + 2], toByte(expected.b));
            ASSERT_EQ(bytes[i + 3], toByte(expected.a));
        }
    // Nothing past the frame's last byte.
    for (std::size_t i = bytes.size() - 8; i < bytes.size(); ++i)
        EXPECT_EQ(bytes[i], 0xAB);
}

} // namespace
