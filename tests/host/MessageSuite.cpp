#include "ofx/OfxCore.h"
#include "tests/host/HostEffect.h"
#include "tests/host/Suites.h"

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <utility>

namespace testhost {

namespace {

std::string formatted(const char *format, va_list args)
{
    va_list sizing;
    va_copy(sizing, args);
    const int length = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (length < 0)
        return {};
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, args);
    text.pop_back();
    return text;
}

// Messages belong to instances: a null handle or a descriptor is refused,
// as a host that shows them on its nodes refuses them.
HostEffect *instanceOf(void *handle)
{
    HostEffect *effect = handle ? HostEffect::from(static_cast<OfxImageEffectHandle>(handle)) : nullptr;
    return effect && effect->isInstance ? effect : nullptr;
}

// Stores what the plug-in sent where and when this host stores it: on its
// main thread, under the instance's action lock, as the host is set to.
void store(HostEffect &effect, const std::function<void()> &change)
{
    const std::function<void()> locked = [&] {
        std::unique_lock<std::recursive_mutex> action;
        if (effect.messagesTakeActionLock)
            action = std::unique_lock(effect.actionLock);
        const std::lock_guard lock(effect.messagesLock);
        change();
    };
    if (effect.messagesOnMainThread)
        effect.messagesOnMainThread->run(locked);
    else
        locked();
}

OfxStatus deliver(void *handle, const char *type, const char *format, va_list args, bool persistent)
{
    HostEffect *effect = instanceOf(handle);
    if (!effect)
        return kOfxStatErrBadHandle;
    if (!type || !format)
        return kOfxStatErrValue;
    HostMessage sent{type, formatted(format, args)};
    if (persistent && effect->beforePersistentMessage)
        effect->beforePersistentMessage();
    store(*effect, [&] {
        if (persistent)
            effect->persistentMessage = std::move(sent);
        else
            effect->messages.push_back(std::move(sent));
    });
    return kOfxStatOK;
}

// message (once told) and setPersistentMessage (shown until cleared).
template <bool persistent>
OfxStatus send(void *handle, const char *type, const char *, const char *format, ...)
{
    va_list args;
    va_start(args, format);
    const OfxStatus status = deliver(handle, type, format, args, persistent);
    va_end(args);
    return status;
}

OfxStatus clearPersistentMessage(void *handle)
{
    HostEffect *effect = instanceOf(handle);
    if (!effect)
        return kOfxStatErrBadHandle;
    if (effect->beforePersistentMessage)
        effect->beforePersistentMessage();
    store(*effect, [&] { effect->persistentMessage = {}; });
    return kOfxStatOK;
}

} // namespace

const OfxMessageSuiteV2 &messageSuite()
{
    static const OfxMessageSuiteV2 suite{send<false>, send<true>, clearPersistentMessage};
    return suite;
}

} // namespace testhost
