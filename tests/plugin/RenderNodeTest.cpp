#include "BundleFixture.h"
#include "ExitWhileRendering.h"

#include "tests/host/HostImage.h"
#include "tests/host/ImagePainting.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

namespace {

using testhost::HostImage;

constexpr float kUntouched = -3.0f;
const OfxRectI kBounds{0, 0, 8, 8};
const char *const kDialogButtons[] = {"export33LUTButton", "export65LUTButton", "exportX01", "importX01"};

// Loads the bundle and makes one filter instance with values (by default
// one that raises the blue gain), with the two frames as its clips. Answers
// what went wrong, or "".
std::string makeInstance(testhost::HostedPlugin &plugin, HostImage &source, HostImage &output,
                         const testhost::ParamValues &values = {{"gainB", 1.4}})
{
    if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK ||
        plugin.describeInContext(kOfxImageEffectContextFilter) != kOfxStatOK ||
        plugin.createInstance(kOfxImageEffectContextFilter, values) != kOfxStatOK)
        return "the bundle did not make an instance";
    testhost::paintGradient(source);
    testhost::fill(output, kUntouched);
    plugin.instance().findClip("Source")->image = &source;
    plugin.instance().findClip("Output")->image = &output;
    return "";
}

// Renders the frame on the CPU and answers what went wrong, or "".
std::string gradeOnTheCpu(testhost::HostedPlugin &plugin, HostImage &source, HostImage &output)
{
    if (plugin.render(plugin.instance(), {0, kBounds}) != kOfxStatOK)
        return "the render failed";
    if (output.pixel(7, 7)[2] == kUntouched || output.pixel(7, 7)[2] == source.pixel(7, 7)[2])
        return "the render graded nothing";
    return "";
}

// What a render node without GTK does with the bundle: it grades one frame,
// and a user presses every button that opens a dialog.
std::string gradeAndPressTheDialogButtons(testhost::HostedPlugin &plugin)
{
    HostImage source(HostImage::Layout{kBounds});
    HostImage output(HostImage::Layout{kBounds});
    std::string problem = makeInstance(plugin, source, output);
    if (problem.empty())
        problem = gradeOnTheCpu(plugin, source, output);
    if (!problem.empty())
        return problem;
    for (const char *button : kDialogButtons)
        if (plugin.pressButton(plugin.instance(), button) != kOfxStatOK)
            return std::string(button) + " failed instead of answering as cancelled";
    return "";
}

// An OpenCL render whose queue is none: never read, as the missing loader is
// found before any queue is used.
testhost::RenderRequest openCLRenderOnNoQueue()
{
    static int notAQueue = 0;
    testhost::RenderRequest request{0, kBounds};
    request.openCL = true;
    request.openCLQueue = &notAQueue;
    return request;
}

// A host that asks a render node without an OpenCL loader for an OpenCL
// render: that render fails and leaves the output alone, and the next one,
// on the CPU, grades.
std::string renderOnOpenCLThenOnTheCpu(testhost::HostedPlugin &plugin)
{
    HostImage source(HostImage::Layout{kBounds});
    HostImage output(HostImage::Layout{kBounds});
    if (std::string problem = makeInstance(plugin, source, output); !problem.empty())
        return problem;
    if (plugin.render(plugin.instance(), openCLRenderOnNoQueue()) != kOfxStatFailed)
        return "the OpenCL render did not fail";
    if (output.pixel(7, 7)[2] != kUntouched)
        return "the failed OpenCL render wrote the output";
    return gradeOnTheCpu(plugin, source, output);
}

// A render node without lodepng: the lightness ramp and the zones guide
// come from the decoder inside the bundle. The ramp runs from black to white
// across the frame, so a black frame is a failure too.
std::string renderTheRampAndTheGuide(testhost::HostedPlugin &plugin)
{
    HostImage source(HostImage::Layout{kBounds});
    HostImage output(HostImage::Layout{kBounds});
    if (std::string problem = makeInstance(plugin, source, output, {{"testRampToggle", 1}}); !problem.empty())
        return problem;
    if (plugin.render(plugin.instance(), {0, kBounds}) != kOfxStatOK)
        return "the lightness ramp did not render";
    float brightest = 0.0f;
    for (int y = 0; y < kBounds.y2; ++y)
        for (int x = 0; x < kBounds.x2; ++x)
            brightest = std::max(brightest, output.pixel(x, y)[0]);
    if (brightest < 0.5f)
        return "the lightness ramp rendered without its white end";
    testhost::HostParamSet &params = plugin.instance().params;
    if (params.at("testRampToggle").setValue(0) != kOfxStatOK ||
        params.at("testVDLUTToggle").setValue(1) != kOfxStatOK ||
        params.at("testVDOverlayToggle").setValue(1) != kOfxStatOK)
        return "the zones guide could not be switched on";
    if (plugin.render(plugin.instance(), {0, kBounds}) != kOfxStatOK)
        return "the zones guide did not render";
    return "";
}

// Runs in the child: a host renders an instance on OpenCL, on a thread,
// while its main thread calls exit(). Every such render reads why OpenCL is
// missing, which the exit must leave in place.
[[noreturn]] void exitWhileRenderingOnOpenCL(const std::string &bundlePath)
{
    exitwhilerendering::checkRendersAfterTheBundlesDestructors();
    testhost::TestHost host;
    const testhost::LoadedBundle bundle(bundlePath);
    testhost::HostedPlugin plugin(host, bundle);
    HostImage source(HostImage::Layout{kBounds});
    HostImage output(HostImage::Layout{kBounds});
    if (const std::string problem = makeInstance(plugin, source, output); !problem.empty())
        exitwhilerendering::fail(problem.c_str(), 5);
    const exitwhilerendering::Render failing{&plugin.instance(), kOfxStatFailed};
    const exitwhilerendering::RenderThread thread{failing, failing, openCLRenderOnNoQueue()};
    exitwhilerendering::exitWhileRendering(plugin, {&thread, 1});
}

// Runs body in a child process, whose exit writes out the bundle's log, and
// fails the test with the problem body answers.
void inChild(const std::function<std::string()> &body)
{
    EXPECT_EXIT(
        {
            const std::string problem = body();
            std::fputs(problem.c_str(), stderr);
            std::exit(problem.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
}

// Run under tests/as-render-node. The bundle runs in a child process.
TEST_F(BundleTest, WithoutGtkTheBundleRendersAndDialogsAnswerAsCancelledWithTheReasonLogged)
{
    void *gtk = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    ASSERT_EQ(gtk, nullptr) << "GTK can be loaded here: run this test under tests/as-render-node";

    inChild([&] { return gradeAndPressTheDialogButtons(*plugin); });
    EXPECT_EQ(logLinesWith({"[error] Cannot open a dialog: cannot load the dialog module: ", "libgtk-3.so.0"}),
              std::size(kDialogButtons))
        << logFileText();
}

TEST_F(BundleTest, WithoutAnOpenCLLoaderAnOpenCLRenderFailsWithTheReasonLoggedAndTheCpuRenders)
{
    void *openCL = dlopen("libOpenCL.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_EQ(openCL, nullptr) << "the OpenCL loader can be loaded here: run this test under tests/as-render-node";

    inChild([&] { return renderOnOpenCLThenOnTheCpu(*plugin); });
    EXPECT_EQ(logLinesWith({"[error] OpenCL Error: -1001 OpenCL is not available: ", "libOpenCL.so.1"}), 1u)
        << logFileText();
    EXPECT_EQ(logLinesWith({"[error] OpenCL render failed; the frame was not rendered"}), 1u) << logFileText();
}

TEST_F(SelfLoadingBundleTest, WithoutAnOpenCLLoaderAnExitDuringOpenCLRendersPullsNothingFromUnderThem)
{
    void *openCL = dlopen("libOpenCL.so.1", RTLD_NOW | RTLD_LOCAL);
    ASSERT_EQ(openCL, nullptr) << "the OpenCL loader can be loaded here: run this test under tests/as-render-node";

    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(exitWhileRenderingOnOpenCL(bundlePath()), testing::ExitedWithCode(0), "");
}

TEST_F(BundleTest, WithoutLodepngTestImagesAndTheGuideRender)
{
    void *lodepng = dlopen("liblodepng.so.0", RTLD_NOW | RTLD_LOCAL);
    ASSERT_EQ(lodepng, nullptr) << "lodepng can be loaded here: run this test under tests/as-render-node";

    inChild([&] { return renderTheRampAndTheGuide(*plugin); });
    EXPECT_EQ(logLinesWith({"[error]"}), 0u) << logFileText();
}

} // namespace
