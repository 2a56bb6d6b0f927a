#pragma once

#include "tests/host/HostClip.h"
#include "tests/host/HostParam.h"
#include "tests/host/MainThreadCalls.h"
#include "tests/host/PropertyStore.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace testhost {

// A change notification: a parameter, why it changed and at which time.
struct ParamChange {
    std::string name;
    std::string reason;
    double time = 0;
};

// A message from the plug-in: its type (kOfxMessageError...) and its text.
struct HostMessage {
    std::string type;
    std::string text;
};

// What stands behind an OfxImageEffectHandle: a descriptor during describe
// and describe-in-context, or an instance.
struct HostEffect {
    PropertyStore props;
    HostParamSet params{*this};
    std::vector<std::unique_ptr<HostClip>> clips; // in definition order
    bool isInstance = false;
    bool filmLightExtensions = false;
    double currentTime = 0;
    // Values the plug-in set through the parameter suite, to be told back to
    // it as plug-in edits once the action that set them has returned.
    std::vector<ParamChange> pendingPluginEdits;
    // Every parameter change told to the plug-in, in order.
    std::vector<ParamChange> deliveredChanges;
    // The messages the plug-in sent, in order, and the one it shows on the
    // instance until it clears it (empty then).
    std::vector<HostMessage> messages;
    HostMessage persistentMessage;
    // Taken by the message suite as it stores either: the plug-in may send
    // from any thread.
    std::mutex messagesLock;
    // Set by a host whose main thread shows messages: the message suite
    // hands it every call made on another thread and waits.
    MainThreadCalls *messagesOnMainThread = nullptr;
    // Held by a host that locks the instance while it dispatches an action
    // to it (render excepted), which its message suite then takes too.
    std::recursive_mutex actionLock;
    bool messagesTakeActionLock = false;
    // Called on the plug-in's thread as it sets or clears the persistent
    // message, before the host takes it: lets a test act at that moment.
    std::function<void()> beforePersistentMessage;
    // Called on the plug-in's thread as it reads a parameter's value, before
    // the host answers: lets a test act between two reads of an action.
    std::function<void(const std::string &param)> beforeValueRead;

    HostClip *findClip(const std::string &name) const
    {
        for (const auto &clip : clips)
            if (clip->name == name)
                return clip.get();
        return nullptr;
    }

    // The host's abort answer turns to "yes" once the plug-in has asked this
    // many times; negative: never.
    std::atomic<long> abortAfterQueries{-1};
    std::atomic<long> abortQueries{0};

    bool answerAbort()
    {
        const long asked = abortQueries++;
        const long limit = abortAfterQueries;
        return limit >= 0 && asked >= limit;
    }

    OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
    static HostEffect *from(OfxImageEffectHandle handle) { return reinterpret_cast<HostEffect *>(handle); }
};

} // namespace testhost
