#include "BundleFixture.h"
#include "ExitWhileRendering.h"
#include "OpenDescriptors.h"

#include "shared/LogFilePath.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using exitwhilerendering::fail;

// How the host plays its part. Plain values: the exit destroys nothing of
// them.
struct ExitCase {
    const char *what;
    // The host unloads and loads the plug-in again before the exit, so that
    // the log is closed then, and describes it from its exit-time hook,
    // which opens the log again.
    bool reloadBeforeTheExit;
};
testhost::HostedPlugin *g_plugin = nullptr;
const ExitCase *g_case = nullptr;

// The host's exit-time hook, made before the bundle was opened: it runs after
// every exit-time destructor of the bundle, spdlog's registry among them.
void unloadAfterTheBundlesDestructors()
{
    if (g_case->reloadBeforeTheExit && g_plugin->describe() != kOfxStatOK)
        fail("describe failed while the process exited", 3);
    if (g_plugin->unload() != kOfxStatOK)
        fail("the unload failed while the process exited", 3);
    // Nothing holds the log's logger any more, not even what is left of the
    // registry.
    if (std::ranges::count(openDescriptors(), logFilePathUnder(kX02InstallRoot)) != 0)
        fail("the log file is still open after the unload", 4);
    // The unload closed the log: every describe's banner is in the file.
    const std::size_t banners = logLinesWith({"[info] Logging started"});
    if (banners != (g_case->reloadBeforeTheExit ? 2u : 1u))
        fail("the log does not hold a banner for each describe", 4);
    ::_exit(0);
}

[[noreturn]] void unloadDuringTheExit(const std::string &bundlePath, const ExitCase &exitCase)
{
    std::atexit(unloadAfterTheBundlesDestructors);
    g_case = &exitCase;
    fs::remove(logFilePathUnder(kX02InstallRoot));
    // Locals of a call that never returns: the exit leaves them alone.
    testhost::TestHost host;
    const testhost::LoadedBundle bundle(bundlePath);
    testhost::HostedPlugin plugin(host, bundle);
    g_plugin = &plugin;
    if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK)
        fail("the bundle did not load", 5);
    if (exitCase.reloadBeforeTheExit && (plugin.unload() != kOfxStatOK || plugin.load() != kOfxStatOK))
        fail("the bundle did not load again", 5);
    std::exit(0);
}

// A host that unloads its plug-ins from its own exit-time hook, as one that
// keeps them in a process-wide cache does: by then the bundle's exit-time
// destructors have ended spdlog's registry, in which the plug-in's log is
// registered by its name. The unload, and a describe that opens the log
// again before it, must neither touch what is left of that registry (which a
// sanitizer build reports) nor lose a line of the log.
TEST_F(SelfLoadingBundleTest, AnUnloadFromTheHostsExitHookReleasesTheLog)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const ExitCase cases[] = {
        {"the log open at the exit", false},
        {"the log opened again while the process exits", true},
    };
    for (const ExitCase &exitCase : cases) {
        SCOPED_TRACE(exitCase.what);
        EXPECT_EXIT(unloadDuringTheExit(bundlePath(), exitCase), testing::ExitedWithCode(0), "");
    }
}

} // namespace
