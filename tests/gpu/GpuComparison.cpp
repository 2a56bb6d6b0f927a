/*
 * Checks the output of the GPU kernel against processPixel run on the same source, one pixel at a
 * time. expectFrameMatchesCpu walks float RGBA output rows of dstStride pixels. Pixels past width
 * must still hold kPaddingMarker, and every other channel must pass matchesCpu. swappedHalfFrame
 * builds a half-float source with red and blue swapped. expectSwappedHalfFrameMatchesCpu swaps
 * those channels back before calling processPixel, then allows each element a set number of
 * half-float steps.
 */
#include "GpuComparison.h"

#include "sources/PixelKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

bool matchesCpu(float gpu, float cpu, float tolerance)
{
    // NaN is checked first because it compares unequal to every value, another NaN included.
    if (std::isnan(cpu))
        return std::isnan(gpu);
    // An infinity must match exactly, sign included. The relative bound below would be infinite
    // and would accept any finite gpu value.
    if (std::isinf(cpu))
        return gpu == cpu;
    // The bound grows with |cpu| only above 1: with tolerance 3e-7 it is 3e-7 for cpu 0.5 and
    // 1.8e-5 for cpu 60.
    return std::fabs(gpu - cpu) <= tolerance * std::max(1.0f, std::fabs(cpu));
}

void expectFrameMatchesCpu(const std::vector<float>& source, int srcStride, const std::vector<float>& output,
                           int dstStride, int width, int height, const OwnedLook& look, float extraTolerance)
{
    int mismatches = 0;
    float worst = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < dstStride; ++x) {
            const float* out = &output[4 * (static_cast<std::size_t>(y) * dstStride + x)];
            if (x >= width) {
                for (int c = 0; c < 4; ++c)
                    EXPECT_EQ(out[c], kPaddingMarker) << "padding written at " << x << "," << y;
                continue;
            }
            // The source has its own stride, so source and output are indexed separately.
            const float* in = &source[4 * (static_cast<std::size_t>(y) * srcStride + x)];
            const rgba expected =
                processPixel({in[0], in[1], in[2], in[3]}, look.params, x, y, width, height, {1, 1}, {1, 1}, false);
            const float wanted[4] = {expected.r, expected.g, expected.b, expected.a};
            for (int c = 0; c < 4; ++c) {
                // Tolerance 0 makes matchesCpu demand exact equality for alpha.
                const float tolerance = c == 3 ? 0.0f : look.tolerance + extraTolerance;
                // Only finite expectations feed worst; an infinite or NaN one would make the ratio
                // NaN or infinite.
                if (std::isfinite(wanted[c]))
                    worst = std::max(worst, std::fabs(out[c] - wanted[c]) / std::max(1.0f, std::fabs(wanted[c])));
                // Every mismatch is counted, but only the first five are reported one by one.
                if (!matchesCpu(out[c], wanted[c], tolerance) && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << out[c] << " instead of "
                                  << wanted[c] << " (tolerance " << tolerance << ")";
            }
        }
    EXPECT_EQ(mismatches, 0) << "largest difference " << worst;
    // The worst difference is stored scaled by 1e9, so 1.2e-7 is recorded as "120.000000e-9".
    testing::Test::RecordProperty("largest_difference", std::to_string(double(worst) * 1e9) + "e-9");
}

std::vector<_Float16> swappedHalfFrame(int width, int height)
{
    // A stride equal to width gives a frame with no padding.
    const std::vector<float> frame = oracleFrame(width, height, width);
    std::vector<_Float16> half(frame.size());
    for (std::size_t i = 0; i < frame.size(); i += 4) {
        // Element 0 of each pixel takes blue and element 2 takes red.
        half[i] = static_cast<_Float16>(frame[i + 2]);
        half[i + 1] = static_cast<_Float16>(frame[i + 1]);
        half[i + 2] = static_cast<_Float16>(frame[i]);
        half[i + 3] = static_cast<_Float16>(frame[i + 3]);
    }
    return half;
}

void expectSwappedHalfFrameMatchesCpu(const std::vector<_Float16>& source, const std::vector<_Float16>& output,
                                      int width, int height, const OwnedLook& look, int halfSteps)
{
    // The distance between neighbouring halves around v.
    const auto halfStep = [](float v) {
        // A half has 10 fraction bits and a smallest normal exponent of -14. The step is 2^-10 for
        // v = 1, and 2^-24 for any v below 2^-14.
        return std::ldexp(1.0f, std::max(std::ilogb(std::max(std::fabs(v), 0x1p-14f)), -14) - 10);
    };
    int mismatches = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::size_t i = 4 * (static_cast<std::size_t>(y) * width + x);
            // The swapped elements are read back into red, green and blue order for processPixel.
            const rgba in = {static_cast<float>(source[i + 2]), static_cast<float>(source[i + 1]),
                             static_cast<float>(source[i]), static_cast<float>(source[i + 3])};
            const rgba expected = processPixel(in, look.params, x, y, width, height, {1, 1}, {1, 1}, false);
            // wanted is put back in storage order so that it lines up with output[i + c].
            const float wanted[4] = {expected.b, expected.g, expected.r, expected.a};
            for (int c = 0; c < 4; ++c) {
                // The CPU result is rounded to the nearest half, so with halfSteps 0 the output
                // must equal that half exactly.
                const float nearest = static_cast<float>(static_cast<_Float16>(wanted[c]));
                const float got = static_cast<float>(output[i + c]);
                // The test is written as a negated <=, so a NaN in got counts as a mismatch.
                if (!(std::fabs(got - nearest) <= static_cast<float>(halfSteps) * halfStep(nearest)) &&
                    ++mismatches <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " element " << c << ": " << got << " instead of "
                                  << nearest;
            }
        }
    EXPECT_EQ(mismatches, 0);
}
