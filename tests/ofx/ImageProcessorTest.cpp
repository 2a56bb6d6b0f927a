/*
 * Tests how OFX::ImageProcessor splits a render window into row bands and how process() dispatches
 * the work: through the host's multithread suite for large windows, in the calling thread for
 * small ones, to a GPU hook when the render arguments enable one, and nowhere when the window does
 * not fit the destination. RecordingProcessor overrides the band and GPU hooks to log what reached
 * them, under a mutex since bands run concurrently. CpuOnlyProcessor overrides only the band hook,
 * so the GPU hooks stay as the base defines them. testhost::multiThreadRecord counts the suite's
 * calls and keeps the last thread count.
 */
#include "ofx/Exceptions.h"
#include "ofx/ImageProcessor.h"
#include "HostedLayerTest.h"
#include "tests/host/HostEffect.h"
#include "tests/host/HostImage.h"
#include "tests/host/MultiThreadSuite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Edge-by-edge equality of two rectangles, for comparing bands.
bool sameRect(const OfxRectI &a, const OfxRectI &b)
{
    return a.x1 == b.x1 && a.y1 == b.y1 && a.x2 == b.x2 && a.y2 == b.y2;
}

TEST(BandSplit, CountFollowsCoresAndPixels)
{
    // Each row gives the window, the cores reported and the expected band count; 4096 × 3 gives
    // 4096·3 / 4096 = 3 bands under 8 cores, and the offset window's 4096 × 24 gives 24 under 64.
    const struct {
        OfxRectI window;
        unsigned cpus;
        unsigned bands;
    } rows[] = {
        {{0, 0, 100, 10}, 8, 1},          // 1000 pixels: below one band's worth, raised to 1
        {{0, 0, 8192, 2160}, 8, 8},       // 4096 x 2160 / 4096 = 2160, capped by the cores
        {{0, 0, 4096, 1}, 8, 1},
        {{0, 0, 4096, 3}, 8, 3},
        {{0, 0, 100000, 2}, 8, 2},        // width counts as 4096 at most
        {{-50, -20, 4046, 4}, 64, 24},    // offset windows count their size only
        {{0, 0, 0, 0}, 8, 1},
        {{0, 0, 8192, 2160}, 1, 1},
    };
    // A failure prints the window's width × height and the core count.
    for (const auto &row : rows)
        EXPECT_EQ(OFX::ImageProcessor::bandCount(row.window, row.cpus), row.bands)
            << row.window.x2 - row.window.x1 << "x" << row.window.y2 - row.window.y1 << " on " << row.cpus;
}

TEST(BandSplit, BandsCoverTheWindowInOrderWithoutOverlap)
{
    const OfxRectI window{0, 0, 8192, 2160};
    // 2160 rows in 8 bands give 270 rows each, in order from y = 0.
    for (unsigned i = 0; i < 8; ++i) {
        const OfxRectI band = OFX::ImageProcessor::band(window, i, 8);
        EXPECT_TRUE(sameRect(band, OfxRectI{0, int(i) * 270, 8192, int(i + 1) * 270})) << i;
    }
    // Rounded-up band heights leave late bands short or empty.
    const OfxRectI nine{5, 100, 15, 109};
    // Nine rows in 4 bands of 3: bands 0 to 2 cover 100 to 109, so band 3 starts and ends at 109.
    EXPECT_TRUE(sameRect(OFX::ImageProcessor::band(nine, 2, 4), OfxRectI{5, 106, 15, 109}));
    const OfxRectI last = OFX::ImageProcessor::band(nine, 3, 4);
    EXPECT_EQ(last.y1, last.y2);
    // A host that reports no threads at all gets no rows rather than a crash.
    const OfxRectI none = OFX::ImageProcessor::band(nine, 0, 0);
    EXPECT_EQ(none.y1, none.y2);
}

// Records the bands it was given and the threads they ran on.
class RecordingProcessor : public OFX::ImageProcessor {
public:
    using ImageProcessor::ImageProcessor;

    // The windows passed to the band hook, in arrival order.
    std::vector<OfxRectI> bands;
    // The thread each band ran on, kept parallel to bands.
    std::vector<std::thread::id> threads;
    // The GPU hooks called, in order.
    std::vector<const char *> gpuPaths;
    // When set, each band throws after it is recorded.
    bool failInBands = false;

protected:
    // Bands may run on several host threads at once, so recording happens under the lock.
    void multiThreadProcessImages(const OfxRectI &window) override
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        bands.push_back(window);
        threads.push_back(std::this_thread::get_id());
        if (failInBands)
            throw std::runtime_error("band failed");
    }
    void processImagesOpenCL() override { gpuPaths.push_back("OpenCL"); }
    void processImagesCuda() override { gpuPaths.push_back("CUDA"); }

private:
    std::mutex mutex_;
};

class ImageProcessorTest : public HostedLayerTest {
protected:
    testhost::HostEffect effect;
};

TEST_F(ImageProcessorTest, LargeWindowRunsOneBandPerCoreOnTheHostsThreads)
{
    RecordingProcessor processor(effect.handle());
    processor.setRenderWindow({0, 0, 8192, 2160});
    // The suite's call count before, so the single call this render makes can be told apart.
    const unsigned callsBefore = testhost::multiThreadRecord().calls;
    processor.process();

    EXPECT_EQ(testhost::multiThreadRecord().calls, callsBefore + 1);
    EXPECT_EQ(testhost::multiThreadRecord().lastThreadCount, 8u);
    ASSERT_EQ(processor.bands.size(), 8u);
    // Bands finish in any order, so they are sorted by their first row before comparing.
    std::sort(processor.bands.begin(), processor.bands.end(),
              [](const OfxRectI &a, const OfxRectI &b) { return a.y1 < b.y1; });
    for (unsigned i = 0; i < 8; ++i)
        EXPECT_TRUE(sameRect(processor.bands[i], OfxRectI{0, int(i) * 270, 8192, int(i + 1) * 270})) << i;
    // No band ran on the test's own thread.
    EXPECT_EQ(std::count(processor.threads.begin(), processor.threads.end(), std::this_thread::get_id()), 0);
}

TEST_F(ImageProcessorTest, SmallWindowRunsInTheCallingThreadWithoutTheSuite)
{
    RecordingProcessor processor(effect.handle());
    // 100 × 10 = 1000 pixels is one band, which runs directly without the suite.
    processor.setRenderWindow({0, 0, 100, 10});
    const unsigned callsBefore = testhost::multiThreadRecord().calls;
    processor.process();
    EXPECT_EQ(testhost::multiThreadRecord().calls, callsBefore);
    ASSERT_EQ(processor.bands.size(), 1u);
    EXPECT_EQ(processor.threads[0], std::this_thread::get_id());
}

TEST_F(ImageProcessorTest, WindowsOutsideTheDestinationOrEmptyProcessNothing)
{
    // Destination bounds 10,20 to 110,70; each window below sticks out by one pixel on one side,
    // is empty or is reversed.
    testhost::HostImage image(testhost::HostImage::Layout{{10, 20, 110, 70}});
    OFX::Image destination(image.handle());
    const OfxRectI windows[] = {
        {10, 20, 111, 70}, // one pixel past the right edge
        {9, 20, 110, 70},  {10, 19, 110, 70}, {10, 20, 110, 71},
        {50, 30, 50, 60},  // empty
        {60, 30, 50, 60},  // reversed
    };
    for (const OfxRectI &window : windows) {
        RecordingProcessor processor(effect.handle());
        processor.setDstImg(&destination);
        processor.setRenderWindow(window);
        processor.process();
        EXPECT_TRUE(processor.bands.empty()) << window.x1 << "," << window.y1 << "," << window.x2 << "," << window.y2;
    }
    RecordingProcessor whole(effect.handle());
    whole.setDstImg(&destination);
    // The destination's exact bounds do reach the band hook, once.
    whole.setRenderWindow({10, 20, 110, 70});
    whole.process();
    EXPECT_EQ(whole.bands.size(), 1u);
}

TEST_F(ImageProcessorTest, OpenCLWinsOverCudaAndNeitherTouchesTheCpu)
{
    // With both enabled OpenCL is taken, and a GPU render runs no CPU band at all.
    const struct {
        bool openCL, cuda;
        std::vector<const char *> paths;
    } rows[] = {
        {true, true, {"OpenCL"}},
        {false, true, {"CUDA"}},
        {true, false, {"OpenCL"}},
    };
    for (const auto &row : rows) {
        RecordingProcessor processor(effect.handle());
        OFX::RenderArguments args;
        args.isEnabledOpenCLRender = row.openCL;
        args.isEnabledCudaRender = row.cuda;
        processor.setGPURenderArgs(args);
        processor.setRenderWindow({0, 0, 16, 16});
        processor.process();
        EXPECT_EQ(processor.gpuPaths, row.paths);
        EXPECT_TRUE(processor.bands.empty());
    }
}

// A processor that implements no GPU path.
class CpuOnlyProcessor : public OFX::ImageProcessor {
public:
    using ImageProcessor::ImageProcessor;
    int bands = 0;

protected:
    void multiThreadProcessImages(const OfxRectI &) override { ++bands; }
};

// Each of OpenCL, CUDA and Metal enabled alone must throw kOfxStatErrUnsupported before any band
// runs.
TEST_F(ImageProcessorTest, GpuPathsWithoutAnImplementationFailInsteadOfSkipping)
{
    for (int path = 0; path < 3; ++path) {
        CpuOnlyProcessor processor(effect.handle());
        OFX::RenderArguments args;
        args.isEnabledOpenCLRender = path == 0;
        args.isEnabledCudaRender = path == 1;
        args.isEnabledMetalRender = path == 2;
        processor.setGPURenderArgs(args);
        processor.setRenderWindow({0, 0, 16, 16});
        try {
            processor.process();
            // Reached only when process returned without throwing.
            ADD_FAILURE() << "path " << path << " did not fail";
        } catch (const OFX::Exception::Suite &e) {
            EXPECT_EQ(e.status(), kOfxStatErrUnsupported);
        }
        EXPECT_EQ(processor.bands, 0);
    }
}

TEST_F(ImageProcessorTest, FailureInABandReachesTheCaller)
{
    RecordingProcessor processor(effect.handle());
    processor.failInBands = true;
    // Large enough to go through the suite's threads; the band's exception must still reach
    // process's caller with its type.
    processor.setRenderWindow({0, 0, 4096, 64});
    EXPECT_THROW(processor.process(), std::runtime_error);
}

} // namespace
