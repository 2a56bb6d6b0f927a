#pragma once

#include "tests/host/HostedPlugin.h"

#include <functional>
#include <string>

// What a render on its own thread and an action of the host's main thread
// answered when the action ran while the render stood still in a call to
// the host.
struct ActionDuringRender {
    // The render's status, or the identity action's.
    OfxStatus render = kOfxStatErrUnknown;
    OfxStatus action = kOfxStatErrUnknown;
    // Why that moment was not played; empty when it was.
    std::string failure;
};

// The action gets a call to make once every lock it may wait on from then on
// is the plug-in's own (before it, a dialog may wait on GTK's).
using MainThreadAction = std::function<OfxStatus(const std::function<void()> &plugInLocksFromHere)>;

// Renders on a thread. As that render first sets or clears the persistent
// message, its call to the host waits while the calling thread runs the
// action, until the action has returned or waits itself on a lock the render
// holds; then the host takes the render's message. A plug-in that decides
// its message apart from setting it is caught with a stale one. A render and
// an action that have not both finished well past the hold's own bound have
// caught each other in a deadlock: the test process then ends, saying which
// did not finish.
ActionDuringRender actAtRenderMessage(testhost::HostedPlugin &plugin, testhost::HostEffect &instance,
                                      const testhost::RenderRequest &request, const MainThreadAction &action);

// The same, with the render waiting as it reads param for the nth time,
// before the host answers: the action then changes what the render has read
// so far but not what it reads from there on.
ActionDuringRender actAtRenderRead(testhost::HostedPlugin &plugin, testhost::HostEffect &instance,
                                   const testhost::RenderRequest &request, const std::string &param, int nth,
                                   const MainThreadAction &action);

// The same, with the host asking on that thread whether the frame at time
// passes its source through: render holds the answer (OK when it does).
ActionDuringRender actAtIdentityRead(testhost::HostedPlugin &plugin, testhost::HostEffect &instance, double time,
                                     const std::string &param, int nth, const MainThreadAction &action);
