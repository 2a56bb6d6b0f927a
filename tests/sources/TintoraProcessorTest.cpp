#include "sources/TintoraProcessor.h"

#include "HostedLayerTest.h"
#include "tests/host/HostEffect.h"
#include "tests/host/HostImage.h"
#include "tests/host/ImagePainting.h"
#include "tests/pipeline/KernelFixtures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using testhost::HostImage;
using testhost::fill;
using testhost::paintGradient;

constexpr float kUntouched = -7.0f;

// A look with several stages on, and a frame-sized test image so that a
// wrong pixel position shows in the result.
struct Look {
    RenderParams params = allOffParams();
    std::vector<std::uint8_t> testImage;

    Look(int width, int height)
    {
        for (int i = 0; i < 3; ++i) {
            params.liftRGB[i] = 0.05f * float(i + 1);
            params.gainRGB[i] = 1.2f - 0.1f * float(i);
            params.gammaRGB[i] = 0.9f;
        }
        params.saturation = 0.3f;
        params.globalBlend = 0.8f;
        testImage.resize(std::size_t(width) * height * 4);
        for (std::size_t i = 0; i < testImage.size(); ++i)
            testImage[i] = static_cast<std::uint8_t>((i * 37) % 251);
        params.testImage = testImage.data();
        params.testImageSize = static_cast<std::uint32_t>(testImage.size());
    }
};

class TintoraProcessorTest : public HostedLayerTest {
protected:
    // Renders window from source into destination with the look.
    void render(HostImage &source, HostImage &destination, const OfxRectI &window, const RenderParams &params)
    {
        OFX::Image src(source.handle());
        OFX::Image dst(destination.handle());
        TintoraBeta2::TintoraProcessor processor(effect.handle());
        // The scalar kernel gives processPixel's bits; the batched kernels'
        // agreement with it is checked on its own.
        processor.setRowKernel(RowKernel::Scalar);
        processor.setParams(params);
        processor.setSrcImg(&src);
        processor.setDstImg(&dst);
        processor.setRenderWindow(window);
        processor.process();
    }

    // What the frame must hold at (x, y) after rendering window.
    static rgba expected(HostImage &source, const OfxRectI &window, const RenderParams &params, int x, int y)
    {
        const OfxRectI &s = source.layout().bounds;
        if (x < window.x1 || x >= window.x2 || y < window.y1 || y >= window.y2)
            return {kUntouched, kUntouched, kUntouched, kUntouched};
        if (x < s.x1 || x >= s.x2 || y < s.y1 || y >= s.y2)
            return {0, 0, 0, 0};
        const float *p = source.pixel(x, y);
        const int rx = x - s.x1, ry = y - s.y1, w = s.x2 - s.x1, h = s.y2 - s.y1;
        return processPixel(rgba{p[0], p[1], p[2], p[3]}, params, rx, ry, w, h, Rational{1, 1}, Rational{1, 1},
                            false);
    }

    testhost::HostEffect effect;
};

TEST_F(TintoraProcessorTest, WindowIsGradedPixelByPixelAndTheRestIsUntouched)
{
    const struct {
        OfxRectI source;
        OfxRectI destination;
        OfxRectI window;
        int padding;
        bool bottomUp;
    } rows[] = {
        {{0, 0, 64, 48}, {0, 0, 64, 48}, {0, 0, 64, 48}, 0, false},
        {{0, 0, 64, 48}, {0, 0, 64, 48}, {5, 7, 50, 31}, 16, false},
        // A compositing host's frame that does not start at the origin.
        {{-30, 12, 90, 80}, {-30, 12, 90, 80}, {-30, 12, 90, 80}, 0, true},
        // The output reaches past the source: pixels without a source are cleared.
        {{10, 10, 40, 30}, {0, 0, 50, 40}, {0, 0, 50, 40}, 8, false},
        // Wide enough for several bands on the host's threads.
        {{0, 0, 4096, 24}, {0, 0, 4096, 24}, {0, 0, 4096, 24}, 0, false},
    };
    for (const auto &row : rows) {
        HostImage source(HostImage::Layout{row.source, row.padding, row.bottomUp});
        HostImage destination(HostImage::Layout{row.destination, row.padding, !row.bottomUp});
        paintGradient(source);
        fill(destination, kUntouched);
        const Look look(row.source.x2 - row.source.x1, row.source.y2 - row.source.y1);
        render(source, destination, row.window, look.params);

        const OfxRectI &d = row.destination;
        for (int y = d.y1; y < d.y2; ++y)
            for (int x = d.x1; x < d.x2; ++x) {
                const rgba want = expected(source, row.window, look.params, x, y);
                const float *got = destination.pixel(x, y);
                ASSERT_TRUE(got[0] == want.r && got[1] == want.g && got[2] == want.b && got[3] == want.a)
                    << "pixel " << x << "," << y << " of source " << row.source.x1 << "," << row.source.y1;
            }
    }
}

TEST_F(TintoraProcessorTest, AbortStopsTheBandAtTheNextRow)
{
    HostImage source(HostImage::Layout{{0, 0, 32, 10}});
    HostImage destination(HostImage::Layout{{0, 0, 32, 10}});
    paintGradient(source);
    fill(destination, kUntouched);
    effect.abortAfterQueries = 4;
    render(source, destination, {0, 0, 32, 10}, allOffParams());

    for (int y = 0; y < 10; ++y) {
        const bool processed = y < 4;
        EXPECT_EQ(destination.pixel(17, y)[0] != kUntouched, processed) << "row " << y;
    }
}

} // namespace
