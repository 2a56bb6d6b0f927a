/*
 * Tests the render action against images served by the test host. The fixture creates a default
 * instance, and attach gives its clips a painted source and an output filled with a marker value,
 * so unwritten pixels can be told apart. The tests compare a render window pixel by pixel with the
 * kernel run directly on the instance's parameter snapshot, and walk a table of unsupported
 * formats, missing images, odd windows and an early abort. They also check that a CUDA request
 * with no device and an abort part-way through leave unwritten the pixels they should. Two tests
 * check that every fetched image was released.
 */
#include "InstanceFixture.h"

#include "sources/ParameterPreparation.h"
#include "sources/PixelKernel.h"
#include "tests/host/HostImage.h"
#include "tests/host/ImagePainting.h"

#include <memory>

namespace {

using testhost::HostImage;
using testhost::fill;
using testhost::paintGradient;

// Marker for output pixels the render must not write.
constexpr float kUntouched = -3.0f;

class RenderTest : public InstanceTest {
protected:
    void SetUp() override
    {
        InstanceTest::SetUp();
        create();
    }

    // Gives the instance's clips images of these bounds.
    void attach(const OfxRectI &sourceBounds, const OfxRectI &outputBounds)
    {
        source = std::make_unique<HostImage>(HostImage::Layout{sourceBounds, 8, false});
        output = std::make_unique<HostImage>(HostImage::Layout{outputBounds, 0, true});
        // The gradient gives the source distinct pixels, and the marker shows for each output
        // pixel whether it was written.
        paintGradient(*source);
        fill(*output, kUntouched);
        instance->findClip("Source")->image = source.get();
        instance->findClip("Output")->image = output.get();
    }

    void editLook()
    {
        // Four edits together, so the look changes red and blue; the window test requires more
        // than 1000 changed pixels.
        ASSERT_EQ(edit("liftR", 0.1), kOfxStatOK);
        ASSERT_EQ(edit("gainB", 1.4), kOfxStatOK);
        ASSERT_EQ(edit("saturation", 0.5), kOfxStatOK);
        ASSERT_EQ(edit("temperature", 600.0), kOfxStatOK);
    }

    void expectOutputUntouched()
    {
        // Checks only the red channel, over the whole output.
        const OfxRectI &b = output->layout().bounds;
        for (int y = b.y1; y < b.y2; ++y)
            for (int x = b.x1; x < b.x2; ++x)
                ASSERT_EQ(output->pixel(x, y)[0], kUntouched) << x << "," << y;
    }

    std::unique_ptr<HostImage> source;
    std::unique_ptr<HostImage> output;
};

TEST_F(RenderTest, WindowHoldsTheKernelsResultForTheSnapshotAndTheRestIsUntouched)
{
    editLook();
    // Source, output and window all differ and reach below zero: (-22, 20) lies in the window but
    // not the source, and (-28, 20) lies in the output but not the window.
    const OfxRectI sourceBounds{-20, 15, 100, 75};
    attach(sourceBounds, {-30, 10, 110, 80});
    const OfxRectI window{-25, 12, 105, 70};
    ASSERT_EQ(plugin->render(*instance, {0, window}), kOfxStatOK);

    PluginParams snapshot;
    effect->fetchParamsAtTime(0, snapshot);
    const int width = sourceBounds.x2 - sourceBounds.x1, height = sourceBounds.y2 - sourceBounds.y1;
    RenderParams block{};
    // Builds the kernel's parameter block from the same snapshot and the source size, 120 by 60
    // here.
    preprocessParams(snapshot, width, height, block);
    int changed = 0;
    const OfxRectI &b = output->layout().bounds;
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x) {
            const float *got = output->pixel(x, y);
            rgba want{kUntouched, kUntouched, kUntouched, kUntouched};
            // In the window but off the source the expected pixel is all zeros; in both it is the
            // kernel's result at coordinates relative to the source origin, so (-20, 15) is kernel
            // pixel (0, 0).
            if (x >= window.x1 && x < window.x2 && y >= window.y1 && y < window.y2) {
                want = {0, 0, 0, 0};
                if (x >= sourceBounds.x1 && x < sourceBounds.x2 && y >= sourceBounds.y1 && y < sourceBounds.y2) {
                    const float *in = source->pixel(x, y);
                    want = processPixel(rgba{in[0], in[1], in[2], in[3]}, block, x - sourceBounds.x1,
                                        y - sourceBounds.y1, width, height, Rational{1, 1}, Rational{1, 1}, false);
                    // Counts pixels whose red or blue differs from the source.
                    changed += got[0] != in[0] || got[2] != in[2];
                }
            }
            // Exact float equality: the render must match the direct kernel call bit for bit.
            ASSERT_TRUE(got[0] == want.r && got[1] == want.g && got[2] == want.b && got[3] == want.a)
                << "pixel " << x << "," << y;
        }
    EXPECT_GT(changed, 1000) << "the look must change the frame";
    // Every fetched image must have been released.
    EXPECT_EQ(source->fetched, source->released);
    EXPECT_EQ(output->fetched, output->released);
}

TEST_F(RenderTest, FailuresAndQuietEnds)
{
    // The defaults describe a render that succeeds. The output depth and components are what the
    // output clip reports, and outputImageDepth is the depth of the image actually handed out.
    // Unsupported output formats answer kOfxStatErrUnsupported, a source depth unlike the clip's
    // answers kOfxStatErrValue, a missing image answers kOfxStatFailed, and the last three rows
    // end with kOfxStatOK.
    const struct {
        const char *what;
        std::string outputDepth = kOfxBitDepthFloat;
        std::string outputComponents = kOfxImageComponentRGBA;
        std::string sourceDepth = kOfxBitDepthFloat;
        bool sourceImage = true;
        bool outputImage = true;
        OfxRectI window{0, 0, 32, 16};
        long abortAfter = -1;
        OfxStatus status = kOfxStatOK;
        std::string outputImageDepth = kOfxBitDepthFloat;
    } rows[] = {
        {"16-bit output", kOfxBitDepthShort, kOfxImageComponentRGBA, kOfxBitDepthFloat, true, true, {0, 0, 32, 16}, -1,
         kOfxStatErrUnsupported},
        {"8-bit output", kOfxBitDepthByte, kOfxImageComponentRGBA, kOfxBitDepthFloat, true, true, {0, 0, 32, 16}, -1,
         kOfxStatErrUnsupported},
        {"alpha output", kOfxBitDepthFloat, kOfxImageComponentAlpha, kOfxBitDepthFloat, true, true, {0, 0, 32, 16},
         -1, kOfxStatErrUnsupported},
        {"RGB output", kOfxBitDepthFloat, "OfxImageComponentRGB", kOfxBitDepthFloat, true, true, {0, 0, 32, 16}, -1,
         kOfxStatErrUnsupported},
        {"source of another depth", kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxBitDepthHalf, true, true,
         {0, 0, 32, 16}, -1, kOfxStatErrValue},
        {"clip says float, both images are 16-bit", kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxBitDepthShort,
         true, true, {0, 0, 32, 16}, -1, kOfxStatErrValue, kOfxBitDepthShort},
        {"no output image", kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxBitDepthFloat, true, false,
         {0, 0, 32, 16}, -1, kOfxStatFailed},
        {"no source image", kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxBitDepthFloat, false, true,
         {0, 0, 32, 16}, -1, kOfxStatFailed},
        {"window one pixel past the output", kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxBitDepthFloat, true,
         true, {0, 0, 33, 16}, -1, kOfxStatOK},
        {"empty window", kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxBitDepthFloat, true, true, {5, 5, 5, 9}, -1,
         kOfxStatOK},
        {"abort before the snapshot", kOfxBitDepthFloat, kOfxImageComponentRGBA, kOfxBitDepthFloat, true, true,
         {0, 0, 32, 16}, 0, kOfxStatOK},
    };
    for (const auto &row : rows) {
        HostImage src(HostImage::Layout{{0, 0, 32, 16}, 0, false, row.sourceDepth});
        HostImage dst(HostImage::Layout{{0, 0, 32, 16}, 0, false, row.outputImageDepth});
        // Only float output images are filled and later checked for the marker.
        if (row.outputImageDepth == kOfxBitDepthFloat)
            fill(dst, kUntouched);
        testhost::HostClip &outputClip = *instance->findClip("Output");
        outputClip.props.set(kOfxImageEffectPropPixelDepth, 0, row.outputDepth);
        outputClip.props.set(kOfxImageEffectPropComponents, 0, row.outputComponents);
        outputClip.image = row.outputImage ? &dst : nullptr;
        instance->findClip("Source")->image = row.sourceImage ? &src : nullptr;
        // The counter restarts for each row; an abortAfter of 0 aborts at the first query, before
        // the snapshot is taken.
        instance->abortQueries = 0;
        instance->abortAfterQueries = row.abortAfter;

        EXPECT_EQ(plugin->render(*instance, {0, row.window}), row.status) << row.what;
        if (row.outputImageDepth == kOfxBitDepthFloat) {
            // (3, 3) stays at the marker in every row, so even the OK endings, the window one
            // pixel past the output included, write nothing.
            EXPECT_EQ(dst.pixel(3, 3)[0], kUntouched) << row.what;
        }
        EXPECT_EQ(src.fetched, src.released) << row.what;
        EXPECT_EQ(dst.fetched, dst.released) << row.what;
    }
}

// No GPU here: a CUDA render must fail rather than leave the frame
// untouched as if rendered.
TEST_F(RenderTest, CudaRequestWithoutADeviceFailsTheRender)
{
    // Rows of whole pixels, top-down: the layout a GPU path accepts.
    source = std::make_unique<HostImage>(HostImage::Layout{{0, 0, 16, 16}});
    output = std::make_unique<HostImage>(HostImage::Layout{{0, 0, 16, 16}});
    fill(*output, kUntouched);
    instance->findClip("Source")->image = source.get();
    instance->findClip("Output")->image = output.get();
    // With no device the CUDA request must answer kOfxStatFailed and leave every output pixel at
    // the marker.
    testhost::RenderRequest request{0, {0, 0, 16, 16}};
    request.cuda = true;
    EXPECT_EQ(plugin->render(*instance, request), kOfxStatFailed);
    expectOutputUntouched();
}

TEST_F(RenderTest, AbortBetweenRowsLeavesTheRestOfTheBand)
{
    attach({0, 0, 40, 12}, {0, 0, 40, 12});
    // One query before the snapshot, then one per row.
    instance->abortAfterQueries = 1 + 5;
    ASSERT_EQ(plugin->render(*instance, {0, {0, 0, 40, 12}}), kOfxStatOK);
    // Six queries allow one before the snapshot and five rows, so rows 0 to 4 are written and rows
    // 5 to 11 keep the marker.
    for (int y = 0; y < 12; ++y)
        EXPECT_EQ(output->pixel(20, y)[0] != kUntouched, y < 5) << "row " << y;
}

} // namespace
