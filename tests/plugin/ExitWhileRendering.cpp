#include "ExitWhileRendering.h"

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace exitwhilerendering {

namespace {

constexpr std::chrono::seconds kBound{120};

// What each render thread has done. Plain atomics and pointers: the exit
// that the test plays destroys nothing of them.
struct ThreadState {
    RenderThread job;
    std::atomic<long> started{0};
    std::atomic<long> finished{0};
    std::atomic<long> unexpected{0};
};
std::array<ThreadState, kMaxThreads> g_threads;
int g_threadCount = 0;
std::atomic<bool> g_destructorsRan{false};
void (*g_firstAfterDestructors)() = nullptr;

void renderAgainAfterTheBundlesDestructors()
{
    g_destructorsRan = true;
    if (g_firstAfterDestructors)
        g_firstAfterDestructors();
    for (int i = 0; i < g_threadCount; ++i) {
        ThreadState &thread = g_threads[i];
        // A render started from here on reads g_destructorsRan as true.
        const long startedBefore = thread.started;
        waitFor([&] { return thread.finished > startedBefore; }, "no render finished while the process exited", 3);
    }
    for (int i = 0; i < g_threadCount; ++i) {
        if (g_threads[i].unexpected != 0)
            fail("a render answered otherwise than expected of it", 4);
    }
}

void renderForever(testhost::HostedPlugin &plugin, std::mutex &renderLock, ThreadState &thread)
{
    for (;;) {
        ++thread.started;
        const Render &render = g_destructorsRan ? thread.job.afterExit : thread.job.beforeExit;
        OfxStatus status;
        {
            std::lock_guard lock(renderLock);
            status = plugin.render(*render.instance, thread.job.request);
        }
        if (status != render.expected)
            ++thread.unexpected;
        ++thread.finished;
    }
}

} // namespace

void fail(const char *reason, int code)
{
    std::fprintf(stderr, "%s\n", reason);
    std::fflush(stderr);
    ::_exit(code);
}

void waitFor(const std::function<bool()> &condition, const char *reason, int code)
{
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            fail(reason, code);
        std::this_thread::yield();
    }
}

void checkRendersAfterTheBundlesDestructors(void (*first)())
{
    g_firstAfterDestructors = first;
    std::atexit(renderAgainAfterTheBundlesDestructors);
}

void exitWhileRendering(testhost::HostedPlugin &plugin, std::span<const RenderThread> threads,
                        void (*lastBeforeExit)())
{
    if (threads.size() > g_threads.size())
        fail("more render threads than the test keeps counts for", 5);
    for (const RenderThread &job : threads) {
        if (plugin.render(*job.beforeExit.instance, job.request) != job.beforeExit.expected)
            fail("a first render did not answer as expected of it", 5);
        g_threads[g_threadCount++].job = job;
    }
    // A local of a call that never returns: the exit leaves it alone.
    std::mutex renderLock;
    for (int i = 0; i < g_threadCount; ++i)
        std::thread(renderForever, std::ref(plugin), std::ref(renderLock), std::ref(g_threads[i])).detach();
    for (int i = 0; i < g_threadCount; ++i) {
        const ThreadState &thread = g_threads[i];
        waitFor([&] { return thread.finished > 0; }, "the render threads did not render", 6);
    }
    if (lastBeforeExit)
        lastBeforeExit();
    std::exit(0);
}

} // namespace exitwhilerendering
