#pragma once

#include "tests/host/PropertyStore.h"

#include <string>
#include <vector>

namespace testhost {

// An image the host owns: any bounds, any row bytes (padded rows, or
// negative for bottom-up storage), any depth and components.
class HostImage {
public:
    struct Layout {
        OfxRectI bounds{0, 0, 0, 0};
        int rowPadding = 0;         // extra bytes after each row
        bool bottomUp = false;      // rows stored last to first: negative row bytes
        std::string depth = kOfxBitDepthFloat;
        std::string components = "OfxImageComponentRGBA";
    };

    explicit HostImage(const Layout &layout);
    HostImage(const HostImage &) = delete;
    HostImage &operator=(const HostImage &) = delete;

    const Layout &layout() const { return layout_; }
    int rowBytes() const { return rowBytes_; }
    // Float RGBA pixel (x, y) in image coordinates; the image must be float RGBA.
    float *pixel(int x, int y);
    PropertyStore &props() { return props_; }
    OfxPropertySetHandle handle() { return props_.handle(); }

private:
    Layout layout_;
    int pixelBytes_;
    int rowBytes_;
    std::vector<unsigned char> storage_;
    unsigned char *origin_;
    PropertyStore props_;
};

} // namespace testhost
