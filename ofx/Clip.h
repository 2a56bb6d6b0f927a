/*
 * Holds one named clip of an effect instance: the host's clip handle plus a PropertySet over the
 * clip's properties; copying is deleted, so each Clip stays at the address its owner stored it.
 */
#pragma once

#include "ofx/OfxCore.h"
#include "ofx/PropertySet.h"

#include <string>

namespace OFX {

// A clip of an effect instance.
class Clip {
public:
    Clip(const std::string &name, OfxImageClipHandle handle, OfxPropertySetHandle props)
        : name_(name), handle_(handle), props_(props)
    {
    }
    Clip(const Clip &) = delete;
    Clip &operator=(const Clip &) = delete;

    const std::string &name() const { return name_; }
    OfxImageClipHandle getHandle() const { return handle_; }
    PropertySet &getPropertySet() { return props_; }

private:
    std::string name_;
    OfxImageClipHandle handle_;
    PropertySet props_;
};

} // namespace OFX
