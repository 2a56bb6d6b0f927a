#pragma once

#include "ofx/Enums.h"
#include "ofx/OfxCore.h"
#include "ofx/PropertySet.h"

namespace OFX {

// An image the host handed out; released back to the host on destruction.
// Pixels are addressed from this image's own bounds and row bytes.
class Image {
public:
    explicit Image(OfxPropertySetHandle handle);
    ~Image();
    Image(const Image &) = delete;
    Image &operator=(const Image &) = delete;

    PropertySet &getPropertySet() { return props_; }
    void *getPixelData() const { return data_; }
    const OfxRectI &getBounds() const { return bounds_; }
    int getRowBytes() const { return rowBytes_; }
    BitDepthEnum getPixelDepth() const { return depth_; }
    PixelComponentEnum getPixelComponents() const { return components_; }

    // The address of pixel (x, y), or null outside the bounds.
    void *getPixelAddress(int x, int y) const;

private:
    PropertySet props_;
    void *data_;
    OfxRectI bounds_;
    int rowBytes_;
    BitDepthEnum depth_;
    PixelComponentEnum components_;
};

} // namespace OFX
