#include "ActionDuringRender.h"

#include "LockWait.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

#include <unistd.h>

namespace {

// Long enough for a loaded machine running sanitizers; a render held this
// long has caught the action in a deadlock.
constexpr std::chrono::seconds kBound{30};
// The render and the action together, the render's hold included. Past it
// they have caught each other in a deadlock, and neither can be left running
// on the state of the call that started them: the test process ends, saying
// which did not finish, rather than hang.
constexpr std::chrono::seconds kEpisodeBound = 4 * kBound;

// Installs holdRender as the host's hook at the moment the render waits at;
// an empty holdRender takes the hook away.
using HoldPoint = std::function<void(std::function<void()> holdRender)>;

// Runs the frame's action on a thread held at holdPoint (named by moment)
// while this thread runs the action.
ActionDuringRender actWhileRenderHeld(const std::function<OfxStatus()> &frame, const HoldPoint &holdPoint,
                                      const std::string &moment, const MainThreadAction &action)
{
    ActionDuringRender outcome;
    std::mutex mutex;
    std::condition_variable changed;
    bool renderHeld = false;
    bool plugInLocksOnly = false;
    bool actionReturned = false;
    bool renderEnded = false;
    const std::thread::id mainThread = std::this_thread::get_id();
    const pid_t mainTask = ::gettid();

    holdPoint([&] {
        if (std::this_thread::get_id() == mainThread)
            return;
        std::unique_lock lock(mutex);
        if (renderHeld)
            return;
        renderHeld = true;
        changed.notify_all();
        const auto deadline = std::chrono::steady_clock::now() + kBound;
        while (!actionReturned && !(plugInLocksOnly && waitsOnALock(mainTask))) {
            if (std::chrono::steady_clock::now() > deadline) {
                outcome.failure = "the action neither returned nor waited on a lock while the render waited at " +
                                  moment;
                return;
            }
            changed.wait_for(lock, std::chrono::milliseconds(1));
        }
    });
    std::thread watchdog([&] {
        std::unique_lock lock(mutex);
        if (changed.wait_for(lock, kEpisodeBound, [&] { return renderEnded && actionReturned; }))
            return;
        const char *const unfinished = !renderEnded && !actionReturned ? "neither the render nor the action"
                                       : !renderEnded                  ? "the render"
                                                                       : "the action";
        std::fprintf(stderr, "%s did not finish within %lld s of a render held at %s\n", unfinished,
                     static_cast<long long>(kEpisodeBound.count()), moment.c_str());
        std::fflush(stderr);
        std::abort();
    });
    std::thread render([&] {
        outcome.render = frame();
        const std::lock_guard lock(mutex);
        if (!renderHeld) {
            renderHeld = true;
            outcome.failure = "the render ended without " + moment;
        }
        renderEnded = true;
        changed.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return renderHeld; });
    }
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
    watchdog.join();
    holdPoint(nullptr);
    return outcome;
}

// Holds the frame as it reads param for the nth time.
HoldPoint atRead(testhost::HostEffect &instance, const std::string &param, int nth)
{
    return [&instance, param, nth, reads = std::make_shared<std::atomic<int>>(0)](std::function<void()> holdRender) {
        if (!holdRender) {
            instance.beforeValueRead = nullptr;
            return;
        }
        instance.beforeValueRead = [=, holdRender = std::move(holdRender)](const std::string &read) {
            if (read == param && ++*reads == nth)
                holdRender();
        };
    };
}

std::string readMoment(const std::string &param, int nth)
{
    return "reading " + param + " " + std::to_string(nth) + " times";
}

} // namespace

ActionDuringRender actAtRenderMessage(testhost::HostedPlugin &plugin, testhost::HostEffect &instance,
                                      const testhost::RenderRequest &request, const MainThreadAction &action)
{
    return actWhileRenderHeld(
        [&] { return plugin.render(instance, request); },
        [&](std::function<void()> holdRender) { instance.beforePersistentMessage = std::move(holdRender); },
        "setting or clearing the persistent message", action);
}

ActionDuringRender actAtRenderRead(testhost::HostedPlugin &plugin, testhost::HostEffect &instance,
                                   const testhost::RenderRequest &request, const std::string &param, int nth,
                                   const MainThreadAction &action)
{
    return actWhileRenderHeld([&] { return plugin.render(instance, request); }, atRead(instance, param, nth),
                              readMoment(param, nth), action);
}

ActionDuringRender actAtIdentityRead(testhost::HostedPlugin &plugin, testhost::HostEffect &instance, double time,
                                     const std::string &param, int nth, const MainThreadAction &action)
{
    return actWhileRenderHeld(
        [&] {
            std::string clip;
            double identityTime = time;
            return plugin.isIdentity(instance, time, clip, identityTime);
        },
        atRead(instance, param, nth), readMoment(param, nth), action);
}
