#pragma once

#include "ofx/Enums.h"
#include "ofx/Image.h"
#include "ofx/OfxCore.h"
#include "ofx/PropertySet.h"

#include <memory>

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

    // The clip's current pixel depth and components.
    BitDepthEnum getPixelDepth() const;
    PixelComponentEnum getPixelComponents() const;

    // The clip's image at a time; null when the host has none to give.
    std::unique_ptr<Image> fetchImage(OfxTime time);

private:
    std::string name_;
    OfxImageClipHandle handle_;
    PropertySet props_;
};

} // namespace OFX
