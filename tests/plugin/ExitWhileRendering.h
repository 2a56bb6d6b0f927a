#pragma once

#include "tests/host/HostedPlugin.h"

#include <functional>
#include <span>

// A child process in which instances of the bundle render on threads while
// its main thread calls exit(), as a host does that its user closes during a
// render: the exit must pull nothing from under a render. Each check fails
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

// At most this many threads: their counts live in storage the exit leaves
// alone.
constexpr int kMaxThreads = 8;

// Ends the child with reason on its standard error.
[[noreturn]] void fail(const char *reason, int code);

// Polls the condition until it holds; fails with reason after a bound far
// beyond what a render takes, even in a sanitizer build on a busy machine.
void waitFor(const std::function<bool()> &condition, const char *reason, int code);

// First thing in the child, before the bundle is opened, so that the check
// runs after every exit-time destructor the bundle registers: once they have
// run, it calls first (when given), then waits until each thread has started
// and finished one more render, which must answer the status expected of it.
void checkRendersAfterTheBundlesDestructors(void (*first)() = nullptr);

// Renders each thread's beforeExit once here (it must answer as expected),
// then starts the threads, waits until each has rendered, calls lastBeforeExit
// (when given) while they go on, and calls exit(0). The plug-in declares its
// renders unsafe, so the threads render one at a time.
[[noreturn]] void exitWhileRendering(testhost::HostedPlugin &plugin, std::span<const RenderThread> threads,
                                     void (*lastBeforeExit)() = nullptr);

} // namespace exitwhilerendering
