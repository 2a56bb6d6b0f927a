#pragma once

#include "ofx/Enums.h"
#include "ofx/PropertySet.h"

#include <string>

namespace OFX {

// A clip as the plug-in describes it; the host owns the properties.
class ClipDescriptor {
public:
    ClipDescriptor(const std::string &name, OfxPropertySetHandle props) : name_(name), props_(props) {}
    ClipDescriptor(const ClipDescriptor &) = delete;
    ClipDescriptor &operator=(const ClipDescriptor &) = delete;

    const std::string &getName() const { return name_; }
    PropertySet &getPropertySet() { return props_; }

    void addSupportedComponent(PixelComponentEnum component);
    void setTemporalClipAccess(bool enabled);
    void setSupportsTiles(bool enabled);
    void setIsMask(bool mask);

private:
    std::string name_;
    PropertySet props_;
};

} // namespace OFX
