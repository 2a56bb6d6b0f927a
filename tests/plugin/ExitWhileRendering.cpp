#include "ExitWhileRendering.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace exitwhilerendering {

namespace {

constexpr std::chrono::seconds kBound{120};

// What each thread has done, a render thread's or a chore's. Plain atomics
// and pointers: the exit that the test plays destroys nothing of them.
struct ThreadState {
    RenderThread job;
    Chore chore;
    std::atomic<long> started{0};
    std::atomic<long> finished{0};
    std::atomic<long> unexpected{0};
    // What went wrong in a chore, the first time it did.
    std::atomic<const char *> problem{nullptr};
};
std::array<ThreadState, kMaxThreads> g_threads;
int g_threadCount = 0;
std::atomic<bool> g_destructorsRan{false};
void (*g_firstAfterDestructors)() = nullptr;

// Gives the plug-in to one thread at a time, in the order they asked for it:
// a thread that asks again at once would otherwise keep a plain mutex from
// the others for long, on a busy machine, and the waits below with it.
class Turns {
public:
    void take()
    {
        std::unique_lock lock(mutex_);
        const long ticket = next_++;
        turnPassed_.wait(lock, [&] { return serving_ == ticket; });
    }
    void pass()
    {
        {
            std::lock_guard lock(mutex_);
            ++serving_;
        }
        turnPassed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable turnPassed_;
    long next_ = 0;
    long serving_ = 0;
};

void renderAgainAfterTheBundlesDestructors()
{
    g_destructorsRan = true;
    if (g_firstAfterDestructors)
        g_firstAfterDestructors();
    for (int i = 0; i < g_threadCount; ++i) {
        ThreadState &thread = g_threads[i];
        // A render started from here on reads g_destructorsRan as true.
        const long startedBefore = thread.started;
        waitFor([&] { return thread.finished > startedBefore; },
                "no render or chore finished while the process exited", 3);
    }
    for (int i = 0; i < g_threadCount; ++i) {
        if (const char *problem = g_threads[i].problem)
            fail(problem, 4);
        if (g_threads[i].unexpected != 0)
            fail("a render answered otherwise than expected of it", 4);
    }
}

// One render, or the thread's chore, in the thread's turn.
void actOnce(testhost::HostedPlugin &plugin, ThreadState &thread)
{
    if (thread.chore.run) {
        const char *problem = thread.chore.run(plugin, thread.chore.context);
        const char *none = nullptr;
        if (problem)
            thread.problem.compare_exchange_strong(none, problem);
        return;
    }
    const Render &render = g_destructorsRan ? thread.job.afterExit : thread.job.beforeExit;
    if (plugin.render(*render.instance, thread.job.request) != render.expected)
        ++thread.unexpected;
}

void actForever(testhost::HostedPlugin &plugin, Turns &turns, ThreadState &thread)
{
    for (;;) {
        ++thread.started;
        turns.take();
        actOnce(plugin, thread);
        turns.pass();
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
                        std::span<const Chore> chores, void (*lastBeforeExit)())
{
    if (threads.size() + chores.size() > g_threads.size())
        fail("more threads than the test keeps counts for", 5);
    for (const RenderThread &job : threads) {
        if (plugin.render(*job.beforeExit.instance, job.request) != job.beforeExit.expected)
            fail("a first render did not answer as expected of it", 5);
        g_threads[g_threadCount++].job = job;
    }
    for (const Chore &chore : chores)
        g_threads[g_threadCount++].chore = chore;
    // A local of a call that never returns: the exit leaves it alone.
    Turns turns;
    for (int i = 0; i < g_threadCount; ++i)
        std::thread(actForever, std::ref(plugin), std::ref(turns), std::ref(g_threads[i])).detach();
    for (int i = 0; i < g_threadCount; ++i) {
        const ThreadState &thread = g_threads[i];
        waitFor([&] { return thread.finished > 0; }, "the threads did not render or do their chores", 6);
        if (const char *problem = thread.problem)
            fail(problem, 6);
    }
    if (lastBeforeExit)
        lastBeforeExit();
    std::exit(0);
}

} // namespace exitwhilerendering
