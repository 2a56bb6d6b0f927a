#include "BundleFixture.h"
#include "CacheFillingValues.h"

#include "shared/LogFilePath.h"
#include "tests/catalogue/LookLibraryFiles.h"
#include "tests/host/HostImage.h"
#include "tests/host/ImagePainting.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using testhost::HostImage;

constexpr OfxRectI kBounds{0, 0, 64, 36};
// Generous for a sanitizer build on a busy machine; a render takes
// milliseconds.
constexpr std::chrono::seconds kBound{120};

// Three instances read every cache and table; the last one's look document
// is damaged after the load (its table in a compression nobody knows), so
// each of its renders fails and logs why, through the plug-in's logger and
// through spdlog's default one.
constexpr int kInstances = 4;
constexpr int kFailingInstance = kInstances - 1;
const testhost::ParamValues kDamagedLook{{"contrastOptions", 3}, {"contrastIntensity", 1.0}};
const char *const kDamagedDocument = "shadeforge_contrast/L1.x01";

// What each render thread has done. Plain atomics: the exit that the test
// plays destroys nothing of them.
struct RenderCounts {
    std::atomic<long> started{0};
    std::atomic<long> finished{0};
    std::atomic<long> unexpected{0};
    std::atomic<OfxStatus> expected{kOfxStatOK};
};
std::array<RenderCounts, kInstances> g_renders;

// Whether a folder in the log file's place keeps it from opening until the
// bundle's exit-time destructors have run: the renders then open it while
// the process exits.
bool g_logOpensDuringExit = false;

std::string logFile()
{
    return logFilePathUnder(kX02InstallRoot);
}

// Ends the child with a reason the parent shows.
[[noreturn]] void fail(const char *reason, int code)
{
    std::fprintf(stderr, "%s\n", reason);
    std::fflush(stderr);
    ::_exit(code);
}

void damageTheTablesCompression(const fs::path &document)
{
    std::stringstream text;
    text << std::ifstream(document).rdbuf();
    std::string damaged = text.str();
    const std::size_t code = damaged.find("<XL_C>1<");
    if (code == std::string::npos)
        fail("the sample look has no table of compression 1", 5);
    damaged.replace(code, 8, "<XL_C>5<");
    std::ofstream(document) << damaged;
}

// Polls the condition until it holds; fails with reason after kBound.
template <typename Condition>
void waitFor(Condition condition, const char *reason, int code)
{
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            fail(reason, code);
        std::this_thread::yield();
    }
}

// Registered before the bundle is opened, so it runs after every exit-time
// destructor the bundle registered: each thread must then start and finish
// one more render, with the status its renders had before.
void renderAgainAfterTheBundlesDestructors()
{
    if (g_logOpensDuringExit)
        fs::remove(logFile());
    for (RenderCounts &counts : g_renders) {
        const long startedBefore = counts.started;
        waitFor([&] { return counts.finished > startedBefore; }, "no render finished while the process exited", 3);
    }
    for (const RenderCounts &counts : g_renders) {
        if (counts.unexpected != 0)
            fail("a render answered otherwise than the first render of its instance", 4);
    }
}

// Renders the instance on and on, one render at a time across the host: the
// plug-in declares its renders unsafe.
void renderForever(testhost::HostedPlugin &plugin, testhost::HostEffect &instance, std::mutex &renderLock,
                   RenderCounts &counts)
{
    for (;;) {
        ++counts.started;
        OfxStatus status;
        {
            std::lock_guard lock(renderLock);
            status = plugin.render(instance, {0, kBounds});
        }
        if (status != counts.expected)
            ++counts.unexpected;
        ++counts.finished;
    }
}

// Runs in the child: instances render on threads while the main thread
// calls exit().
[[noreturn]] void exitWhileInstancesRender(const std::string &bundlePath, bool logOpensDuringExit)
{
    std::atexit(renderAgainAfterTheBundlesDestructors);
    g_logOpensDuringExit = logOpensDuringExit;
    fs::remove_all(logFile());
    if (logOpensDuringExit)
        fs::create_directories(logFile());

    testhost::TestHost host;
    const testhost::LoadedBundle bundle(bundlePath);
    testhost::HostedPlugin plugin(host, bundle);
    if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK ||
        plugin.describeInContext(kOfxImageEffectContextFilter) != kOfxStatOK)
        fail("the bundle did not load", 5);
    damageTheTablesCompression(lookLibrary() / kDamagedDocument);

    std::vector<testhost::HostEffect *> instances;
    std::vector<std::unique_ptr<HostImage>> images;
    for (int i = 0; i < kInstances; ++i) {
        if (plugin.createInstance(kOfxImageEffectContextFilter,
                                  i == kFailingInstance ? kDamagedLook : kLibraryLooksAndTestImages) != kOfxStatOK)
            fail("an instance was not created", 5);
        instances.push_back(&plugin.instance());
        for (const char *clip : {"Source", "Output"}) {
            images.push_back(std::make_unique<HostImage>(HostImage::Layout{kBounds}));
            testhost::paintGradient(*images.back());
            instances.back()->findClip(clip)->image = images.back().get();
        }
        const OfxStatus status = plugin.render(*instances.back(), {0, kBounds});
        if (status != (i == kFailingInstance ? kOfxStatErrFatal : kOfxStatOK))
            fail("a first render did not answer as its look makes it", 5);
        g_renders[i].expected = status;
    }

    std::mutex renderLock;
    for (int i = 0; i < kInstances; ++i)
        std::thread(renderForever, std::ref(plugin), std::ref(*instances[i]), std::ref(renderLock),
                    std::ref(g_renders[i]))
            .detach();
    for (const RenderCounts &counts : g_renders)
        waitFor([&] { return counts.finished > 0; }, "the render threads did not render", 6);
    std::exit(0);
}

// A host that quits while its renders run, as an application closed by its
// user does: the exit must not pull anything from under a render.
TEST_F(SelfLoadingBundleTest, ExitWhileInstancesRenderOnThreads)
{
    // The threadsafe style runs the test again in the child, which copies
    // the library again.
    fs::copy(SHADEFORGE_SAMPLE_LOOKS, lookLibrary(),
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char *log;
        bool opensDuringExit;
    } rows[] = {
        {"log file open from the first message on", false},
        {"log file opened only while the process exits", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.log);
        EXPECT_EXIT(exitWhileInstancesRender(bundlePath(), row.opensDuringExit), testing::ExitedWithCode(0), "");
    }
}

} // namespace
