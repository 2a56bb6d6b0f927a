/*
 * Renders one graded frame through the plug-in loaded from the bundle and through the plug-in
 * record linked into the test, then requires the two frames to match value for value. renderLook
 * runs the whole host sequence on its plug-in: load, describe, describe in the filter context,
 * then create an instance with fixed grading values. It then attaches a painted source and an
 * output pre-filled with a sentinel, renders one window and reads back every output value. The
 * sentinel lets the test count exactly which values the render wrote. A second test checks that a
 * 16-bit output is refused before it is fetched.
 */
#include "BundleFixture.h"

#include "ofx/OfxParam.h"
#include "ofx/PluginFactory.h"
#include "tests/host/HostImage.h"
#include "tests/host/ImagePainting.h"
#include "tests/host/MultiThreadSuite.h"

#include <vector>

namespace {

using testhost::HostImage;

// Graded values are counted by differing from this, so the counts assume no graded value ever
// equals it.
constexpr float kUntouched = -3.0f;
const OfxRectI kSourceBounds{-40, 20, 4056, 100};
const OfxRectI kOutputBounds{-50, 10, 4066, 110};
// The window is 4105 by 80 pixels, inside the output but reaching past the source on the left,
// right and bottom.
const OfxRectI kWindow{-45, 15, 4060, 95};

// Renders one graded frame through a plug-in, on a fresh host and instance.
std::vector<float> renderLook(testhost::HostedPlugin &plugin)
{
    EXPECT_EQ(plugin.load(), kOfxStatOK);
    EXPECT_EQ(plugin.describe(), kOfxStatOK);
    EXPECT_EQ(plugin.describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
    EXPECT_EQ(plugin.createInstance(kOfxImageEffectContextFilter,
                                    {{"liftR", 0.1}, {"gainB", 1.4}, {"saturation", 0.5}, {"temperature", 600.0}}),
              kOfxStatOK);
    testhost::HostEffect &instance = plugin.instance();

    HostImage source(HostImage::Layout{kSourceBounds, 16, true});
    HostImage output(HostImage::Layout{kOutputBounds});
    testhost::paintGradient(source);
    testhost::fill(output, kUntouched);
    instance.findClip("Source")->image = &source;
    instance.findClip("Output")->image = &output;
    const unsigned callsBefore = testhost::multiThreadRecord().calls;
    EXPECT_EQ(plugin.render(instance, {0, kWindow}), kOfxStatOK);
    // Exactly one call into the host's multi-thread suite is expected for the whole window.
    EXPECT_EQ(testhost::multiThreadRecord().calls, callsBefore + 1) << "a wide window runs on the host's threads";

    std::vector<float> frame;
    for (int y = kOutputBounds.y1; y < kOutputBounds.y2; ++y)
        for (int x = kOutputBounds.x1; x < kOutputBounds.x2; ++x)
            frame.insert(frame.end(), output.pixel(x, y), output.pixel(x, y) + 4);
    // Every image fetched during the render must have been released again.
    EXPECT_EQ(source.fetched, source.released);
    EXPECT_EQ(output.fetched, output.released);
    return frame;
}

TEST_F(BundleTest, RendersExactlyWhatThePluginComputesInProcess)
{
    const std::vector<float> fromBundle = renderLook(*plugin);

    testhost::TestHost inProcessHost;
    testhost::HostedPlugin inProcess(inProcessHost, const_cast<OfxPlugin *>(&OFX::Private::pluginRecords().front()),
                                     bundlePath());
    const std::vector<float> reference = renderLook(inProcess);

    ASSERT_EQ(fromBundle.size(), reference.size());
    const int width = kOutputBounds.x2 - kOutputBounds.x1;
    std::size_t graded = 0, untouched = 0;
    for (std::size_t i = 0; i < fromBundle.size(); ++i) {
        // i / 4 is the pixel index, with coordinates taken from the output's corner; e.g. i =
        // 16468 gives pixel 4117, which is column 1, row 1 at a width of 4116.
        ASSERT_EQ(fromBundle[i], reference[i]) << "pixel " << (i / 4) % width << "," << (i / 4) / width;
        untouched += fromBundle[i] == kUntouched;
        graded += fromBundle[i] != kUntouched;
    }
    // 4 × 4105 × 80 = 1,313,600 values should be graded, and every other value should be
    // untouched.
    const std::size_t windowValues = 4u * (kWindow.x2 - kWindow.x1) * (kWindow.y2 - kWindow.y1);
    EXPECT_EQ(graded, windowValues);
    EXPECT_EQ(untouched, fromBundle.size() - windowValues);
}

TEST_F(BundleTest, OutputThatIsNotFloatRGBAFailsTheRender)
{
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    ASSERT_EQ(plugin->describe(), kOfxStatOK);
    ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
    ASSERT_EQ(plugin->createInstance(kOfxImageEffectContextFilter), kOfxStatOK);
    testhost::HostEffect &instance = plugin->instance();
    HostImage source(HostImage::Layout{{0, 0, 8, 8}});
    HostImage output(HostImage::Layout{{0, 0, 8, 8}, 0, false, kOfxBitDepthShort});
    instance.findClip("Source")->image = &source;
    instance.findClip("Output")->image = &output;
    // The clip's depth property is set as well as the image's, so the plug-in sees short depth
    // from the clip itself.
    instance.findClip("Output")->props.set(kOfxImageEffectPropPixelDepth, 0, std::string(kOfxBitDepthShort));
    EXPECT_EQ(plugin->render(instance, {0, {0, 0, 8, 8}}), kOfxStatErrUnsupported);
    // A fetch count of zero shows the render refused before it fetched the output.
    EXPECT_EQ(output.fetched, 0);
}

} // namespace
