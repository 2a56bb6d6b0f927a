/*
 * Runs a render on a second thread and holds it inside its persistent-message call while the main
 * thread runs an action, to show the two cannot deadlock. The render is released once the action
 * returns. It is also released once the action has said it now only waits on the plug-in's locks
 * and the main thread is seen sleeping on a futex. A bounded wait reports a failure instead of
 * hanging. The outcome holds both results and any failure text.
 */
#include "ActionAtRenderMessage.h"

#include "LockWait.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

// Long enough for a loaded machine running sanitizers; a render that holds
// its message call this long has caught the action in a deadlock.
constexpr std::chrono::seconds kBound{30};

} // namespace

ActionAtRenderMessage actAtRenderMessage(testhost::HostedPlugin &plugin, testhost::HostEffect &instance,
                                         const testhost::RenderRequest &request, const MainThreadAction &action)
{
    ActionAtRenderMessage outcome;
    std::mutex mutex;
    std::condition_variable changed;
    bool renderAtMessage = false;
    bool plugInLocksOnly = false;
    bool actionReturned = false;
    const std::thread::id mainThread = std::this_thread::get_id();
    const pid_t mainTask = ::gettid();

    // Calls from the main thread, and any after the first from the render, pass straight through;
    // only the first render-thread call pauses.
    instance.beforePersistentMessage = [&] {
        if (std::this_thread::get_id() == mainThread)
            return;
        std::unique_lock lock(mutex);
        if (renderAtMessage)
            return;
        renderAtMessage = true;
        changed.notify_all();
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        // A blocked main thread sends no notification, so the loop polls every millisecond for the
        // futex state.
        while (!actionReturned && !(plugInLocksOnly && waitsOnALock(mainTask))) {
            if (std::chrono::steady_clock::now() > deadline) {
                // Leaving the hook releases the render, so join below still returns.
                outcome.failure = "the action neither returned nor waited on a lock while the render's message waited";
                return;
            }
            changed.wait_for(lock, std::chrono::milliseconds(1));
        }
    };
    std::thread render([&] {
        outcome.render = plugin.render(instance, request);
        const std::lock_guard lock(mutex);
        // A render that never reached the hook still wakes the main thread, which would otherwise
        // wait forever.
        if (!renderAtMessage) {
            renderAtMessage = true;
            outcome.failure = "the render neither set nor cleared the persistent message";
            changed.notify_all();
        }
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return renderAtMessage; });
    }
    // The action calls this callback once it only takes the plug-in's locks; from then on, a futex
    // wait on the main thread counts as a lock held by the render.
    outcome.action = action([&] {
        const std::lock_guard lock(mutex);
        plugInLocksOnly = true;
    });
    {
        const std::lock_guard lock(mutex);
        actionReturned = true;
        changed.notify_all();
    }
    render.join();
    // The hook captures this function's locals by reference, so it must not outlive them.
    instance.beforePersistentMessage = nullptr;
    return outcome;
}
