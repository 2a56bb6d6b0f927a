#pragma once

#include "tests/host/PropertyStore.h"

namespace testhost {

// What stands behind an OfxImageEffectHandle: a descriptor during describe.
struct HostEffect {
    PropertyStore props;

    OfxImageEffectHandle handle() { return reinterpret_cast<OfxImageEffectHandle>(this); }
    static HostEffect *from(OfxImageEffectHandle handle) { return reinterpret_cast<HostEffect *>(handle); }
};

} // namespace testhost
