#pragma once

#include "tests/host/PropertyStore.h"

#include <string>

namespace testhost {

// A clip of an effect descriptor or instance.
struct HostClip {
    std::string name;
    PropertyStore props;

    OfxImageClipHandle handle() { return reinterpret_cast<OfxImageClipHandle>(this); }
    static HostClip *from(OfxImageClipHandle handle) { return reinterpret_cast<HostClip *>(handle); }
};

} // namespace testhost
