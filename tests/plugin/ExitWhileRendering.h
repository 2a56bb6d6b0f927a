#pragma once

#include "tests/host/HostedPlugin.h"

#include <functional>
#include <span>

// A child process in which instances of the bundle render on threads, and
// other threads do what else a host does with the plug-in, while its main
// thread calls exit(), as a host does that its user closes during a render:
// the exit must pull nothing from under any action. Each check fails
// the child with a reason on its standard error and an exit code the parent
// sees; every wait is bounded.
namespace exitwhilerendering {

// One instance's render and the status it must answer.
struct Render {
    testhost::HostEffect *instance = nullptr;
    OfxStatus expected = kOfxStatOK;
};

// What one thread renders, again and again: beforeExit until the bundle's
// exit-time destructors have run, afterExit from then on.
struct RenderThread {
    Render beforeExit;
    Render afterExit;
    testhost::RenderRequest request;
};

// What a thread does again and again besides rendering, a whole instance's
// life say: run(plugin, context) answers null when every action it took
// answered as it must, or what went wrong. Its context must outlive the exit.
struct Chore {
    const char *(*run)(testhost::HostedPlugin &plugin, void *context) = nullptr;
    void *context = nullptr;
};

// At most this many threads, renders and chores together: their counts live
// in storage the exit leaves alone.
constexpr int kMaxThreads = 8;

// Ends the child with reason on its standard error.
[[noreturn]] void fail(const char *reason, int code);

// Polls the condition until it holds; fails with reason after a bound far
// beyond what a render takes, even in a sanitizer build on a busy machine.
void waitFor(const std::function<bool()> &condition, const char *reason, int code);

// First thing in the child, before the bundle is opened, so that the check
// runs after every exit-time destructor the bundle registers: once they have
// run, it calls first (when given), then lingers, as a host whose own exit
// work takes a while, until each thread has started and finished one more
// render or chore, which must answer as expected of it.
void checkRendersAfterTheBundlesDestructors(void (*first)() = nullptr);

// Renders each thread's beforeExit once here (it must answer as expected),
// then starts the threads, one more for each chore, waits until each has
// rendered or done its chore, calls lastBeforeExit (when given) while they go
// on, and calls exit(0). The plug-in declares its renders unsafe, so the
// threads call it one at a time, in turn, a chore with all its actions at
// once.
[[noreturn]] void exitWhileRendering(testhost::HostedPlugin &plugin, std::span<const RenderThread> threads,
                                     std::span<const Chore> chores = {}, void (*lastBeforeExit)() = nullptr);

} // namespace exitwhilerendering
