#include "GpuComparison.h"

#include "sources/PixelKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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
            const float* in = &source[4 * (static_cast<std::size_t>(y) * srcStride + x)];
            const rgba expected =
                processPixel({in[0], in[1], in[2], in[3]}, look.params, x, y, width, height, {1, 1}, {1, 1}, false);
            const float wanted[4] = {expected.r, expected.g, expected.b, expected.a};
            for (int c = 0; c < 4; ++c) {
                const float allowed =
                    c == 3 ? 0.0f : (look.tolerance + extraTolerance) * std::max(1.0f, std::fabs(wanted[c]));
                const float difference = std::fabs(out[c] - wanted[c]);
                worst = std::max(worst, difference / std::max(1.0f, std::fabs(wanted[c])));
                if (!(difference <= allowed) && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << out[c] << " instead of "
                                  << wanted[c] << " (allowed " << allowed << ")";
            }
        }
    EXPECT_EQ(mismatches, 0) << "largest difference " << worst;
    testing::Test::RecordProperty("largest_difference", std::to_string(double(worst) * 1e9) + "e-9");
}
