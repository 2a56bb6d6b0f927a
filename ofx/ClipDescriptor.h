#pragma once

#include "ofx/Enums.h"
#include "ofx/PropertySet.h"


namespace OFX {

// A clip as the plug-in describes it; the host owns the properties.
class ClipDescriptor {
public:
    explicit ClipDescriptor(OfxPropertySetHandle props) : props_(props) {}
    ClipDescriptor(const ClipDescriptor &) = delete;
    ClipDescriptor &operator=(const ClipDescriptor &) = delete;

    PropertySet &getPropertySet() { return props_; }

    void addSupportedComponent(PixelComponentEnum component);
    void setTemporalClipAccess(bool enabled);
    void setSupportsTiles(bool enabled);
    void setIsMask(bool mask);

private:
    PropertySet props_;
};

} // namespace OFX
