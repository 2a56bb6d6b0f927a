/*
 * Checks that the installed bundle, run where GTK cannot be loaded, still renders a graded frame
 * and answers every dialog button as cancelled, logging one reason for each press. The test first
 * proves GTK is absent, then grades and presses the buttons inside a gtest death-test child, so
 * the child's exit writes out the bundle's log file. The parent then reads that log and counts the
 * matching error lines. The helper returns an empty string on success, or a description of the
 * first step that went wrong, which the child writes to stderr before exiting with 0 or 1.
 */
#include "BundleFixture.h"

#include "shared/X02Path.h"
#include "tests/host/HostImage.h"
#include "tests/host/ImagePainting.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using testhost::HostImage;

// A value no grade of the gradient is expected to produce, so an output pixel still holding it was
// never written.
constexpr float kUntouched = -3.0f;
// The log check expects exactly one reason line per entry, so these four buttons mean four lines.
const char *const kDialogButtons[] = {"export33LUTButton", "export65LUTButton", "exportX01", "importX01"};

// What a render node without GTK does with the bundle: it grades one frame,
// and a user presses every button that opens a dialog. Answers what went
// wrong, or "".
std::string gradeAndPressTheDialogButtons(testhost::HostedPlugin &plugin)
{
    // The steps short-circuit, so a failed load stops before describe; gainB 1.4 is preset so that
    // the render must change the blue channel.
    if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK ||
        plugin.describeInContext(kOfxImageEffectContextFilter) != kOfxStatOK ||
        plugin.createInstance(kOfxImageEffectContextFilter, {{"gainB", 1.4}}) != kOfxStatOK)
        return "the bundle did not make an instance";
    testhost::HostEffect &instance = plugin.instance();
    const OfxRectI bounds{0, 0, 8, 8};
    HostImage source(HostImage::Layout{bounds});
    HostImage output(HostImage::Layout{bounds});
    testhost::paintGradient(source);
    testhost::fill(output, kUntouched);
    instance.findClip("Source")->image = &source;
    instance.findClip("Output")->image = &output;
    if (plugin.render(instance, {0, bounds}) != kOfxStatOK)
        return "the render failed";
    // Reads the blue channel of the top-right pixel: the marker there means nothing was written,
    // and the source value there means the gain was not applied.
    if (output.pixel(7, 7)[2] == kUntouched || output.pixel(7, 7)[2] == source.pixel(7, 7)[2])
        return "the render graded nothing";
    for (const char *button : kDialogButtons)
        if (plugin.pressButton(instance, button) != kOfxStatOK)
            return std::string(button) + " failed instead of answering as cancelled";
    return "";
}

std::string bundleLog()
{
    // An unopened file gives an empty text, so the count below comes out 0 and the failure message
    // prints an empty log.
    std::ifstream in(std::string(kX02InstallRoot) + "Logs/Shadeforge-OFX.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs under tests/without-gtk. The bundle runs in a child process, whose
// exit writes out the bundle's log.
TEST_F(BundleTest, WithoutGtkTheBundleRendersAndDialogsAnswerAsCancelledWithTheReasonLogged)
{
    // If GTK does load, the environment is wrong, and the assert stops the test before the bundle
    // runs.
    void *gtk = dlopen("libgtk-3.so.0", RTLD_NOW | RTLD_LOCAL);
    ASSERT_EQ(gtk, nullptr) << "GTK can be loaded here: run this test under tests/without-gtk";

    // The empty pattern accepts any stderr, so only the exit code decides; gtest still shows the
    // child's problem text when the code is not 0.
    EXPECT_EXIT(
        {
            const std::string problem = gradeAndPressTheDialogButtons(*plugin);
            std::fputs(problem.c_str(), stderr);
            std::exit(problem.empty() ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");

    const std::string log = bundleLog();
    std::istringstream lines(log);
    std::size_t reasons = 0;
    // A line counts only if it holds both the dialog-module error and the GTK library name; the
    // bool adds 1 for each such line.
    for (std::string line; std::getline(lines, line);)
        reasons += line.find("[error] Cannot open a dialog: cannot load the dialog module: ") != std::string::npos &&
                   line.find("libgtk-3.so.0") != std::string::npos;
    // Expects 4, one for each button in kDialogButtons, and prints the whole log when the count
    // differs.
    EXPECT_EQ(reasons, std::size(kDialogButtons)) << log;
}

} // namespace
