#pragma once

#include "GpuLooks.h"
#include "LogFile.h"
#include "TempDir.h"

#include "ofx/OfxImage.h"
#include "tests/host/HostedPlugin.h"
#include "tests/host/ImagePainting.h"
#include "tests/host/OpenCLRender.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

inline constexpr float kUntouched = -7.0f;
inline std::string builtBundle()
{
    const char *path = std::getenv("SHADEFORGE_BUNDLE");
    return path ? path : "";
}

// The real bundle in the test host, one filter instance, rendered on the CPU
// and on the GPU paths: OpenCL on a PoCL command queue with the images in
// cl_mem buffers.
class GpuBundleTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(builtBundle().empty()) << "SHADEFORGE_BUNDLE is not set";
        ASSERT_FALSE(std::filesystem::exists("/usr/local/TintoraAi")) << "the test needs a private, empty /usr/local";
    }

    void open(const std::string &bundlePath, testhost::HostConfig config = {})
    {
        host = std::make_unique<testhost::TestHost>(std::move(config));
        bundle = std::make_unique<testhost::LoadedBundle>(bundlePath);
        plugin = std::make_unique<testhost::HostedPlugin>(*host, *bundle);
        ASSERT_EQ(plugin->load(), kOfxStatOK);
        ASSERT_EQ(plugin->describe(), kOfxStatOK);
        ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
        ASSERT_EQ(plugin->createInstance(kOfxImageEffectContextFilter), kOfxStatOK);
        instance = &plugin->instance();
    }

    // Source painted with the frame given (rows of the layout's width, from
    // the bottom), or with the oracle frame when none is; output set to
    // kUntouched.
    void attach(const testhost::HostImage::Layout &layout, std::vector<float> frame = {})
    {
        source = std::make_unique<testhost::HostImage>(layout);
        output = std::make_unique<testhost::HostImage>(layout);
        const int width = layout.bounds.x2 - layout.bounds.x1;
        const int height = layout.bounds.y2 - layout.bounds.y1;
        if (frame.empty())
            frame = oracleFrame(width, height, width);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::copy_n(&frame[4 * (std::size_t(y) * width + x)], 4,
                            source->pixel(layout.bounds.x1 + x, layout.bounds.y1 + y));
                std::fill_n(output->pixel(layout.bounds.x1 + x, layout.bounds.y1 + y), 4, kUntouched);
            }
        instance->findClip("Source")->image = source.get();
        instance->findClip("Output")->image = output.get();
    }

    testhost::OpenCLDevice &device()
    {
        if (!device_)
            device_ = std::make_unique<testhost::OpenCLDevice>();
        return *device_;
    }

    // The output frame, rows from the bottom.
    std::vector<float> outputFrame() const
    {
        const OfxRectI &b = output->layout().bounds;
        std::vector<float> frame;
        for (int y = b.y1; y < b.y2; ++y)
            for (int x = b.x1; x < b.x2; ++x)
                frame.insert(frame.end(), output->pixel(x, y), output->pixel(x, y) + 4);
        return frame;
    }

    OfxStatus renderOn(cl_command_queue queue)
    {
        return testhost::renderOnOpenCL(*plugin, *instance, {0, source->layout().bounds}, device(), queue);
    }

    // The log reaches its file when the process ends: runs body in a child
    // process (a fresh one, so that no OpenCL thread is forked), which fails
    // the test with its report when body returns false.
    static void inChild(const std::function<bool()> &body)
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        // LeakSanitizer's exit-time check in a child that rendered on PoCL
        // crashes while reading a thread's dynamic TLS ("Tracer caught signal
        // 11"), or not, depending on the test binary's layout: the children
        // are here for the log, so they leave the leak check to the in-process
        // OpenCL tests. The child inherits the environment; under ctest each
        // case runs alone in its process, so no other thread reads it now.
        const char *sanitizer = std::getenv("ASAN_OPTIONS");
        const std::string before = sanitizer ? sanitizer : "";
        ::setenv("ASAN_OPTIONS", (before + ":detect_leaks=0").c_str(), 1);
        EXPECT_EXIT(std::exit(body() ? 0 : 1), testing::ExitedWithCode(0), "");
        if (sanitizer)
            ::setenv("ASAN_OPTIONS", before.c_str(), 1);
        else
            ::unsetenv("ASAN_OPTIONS");
    }

    // For the child: reports a failed expectation on standard error.
    static bool holds(bool condition, const std::string &what)
    {
        if (!condition)
            std::fprintf(stderr, "failed: %s\n", what.c_str());
        return condition;
    }

    void expectOutputUntouched()
    {
        const OfxRectI &b = output->layout().bounds;
        for (int y = b.y1; y < b.y2; ++y)
            for (int x = b.x1; x < b.x2; ++x)
                ASSERT_EQ(output->pixel(x, y)[0], kUntouched) << x << "," << y;
    }

    void edit(const std::string &name, testhost::PropertyStore::Value value)
    {
        ASSERT_EQ(plugin->userEdit(*instance, name, std::move(value)), kOfxStatOK) << name;
    }

    TempDir folder;
    std::unique_ptr<testhost::OpenCLDevice> device_;
    std::unique_ptr<testhost::TestHost> host;
    std::unique_ptr<testhost::LoadedBundle> bundle;
    std::unique_ptr<testhost::HostedPlugin> plugin;
    testhost::HostEffect *instance = nullptr;
    std::unique_ptr<testhost::HostImage> source;
    std::unique_ptr<testhost::HostImage> output;
};
