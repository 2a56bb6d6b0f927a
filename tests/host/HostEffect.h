#pragma once

#include "tests/host/PropertyStore.h"

#include <atomic>

namespace testhost {

// What stands behind an OfxImageEffectHandle: a descriptor during describe.
struct HostEffect {
    PropertyStore props;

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
