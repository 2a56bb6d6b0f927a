#pragma once

#include "tests/host/HostImage.h"
#include "tests/host/PropertyStore.h"

#include <string>

namespace testhost {

// A clip of an effect descriptor or instance.
struct HostClip {
    std::string name;
    PropertyStore props;
    // The image the host hands out at render time; null: the host has none.
    HostImage *image = nullptr;

    OfxImageClipHandle handle() { return reinterpret_cast<OfxImageClipHandle>(this); }
    static HostClip *from(OfxImageClipHandle handle) { return reinterpret_cast<HostClip *>(handle); }
};

} // namespace testhost
