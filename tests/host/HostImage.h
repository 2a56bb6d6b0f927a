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
    // Every byte of the image's storage, rows in memory order, for a host
    // that hands the image over in a GPU buffer.
    std::vector<unsigned char> &storage() { return storage_; }
    // Float RGBA pixel (x, y) in image coordinates; the image must be float RGBA.
    float *pixel(int x, int y);
    PropertyStore &props() { return props_; }
    OfxPropertySetHandle handle() { return props_.handle(); }
    static HostImage *from(OfxPropertySetHandle handle)
    {
        return static_cast<ImageProperties *>(PropertyStore::from(handle))->owner;
    }

    // Fetches and releases through the image effect suite, to check that the
    // plug-in gives back every image it took.
    int fetched = 0;
    int released = 0;

private:
    Layout layout_;
    int pixelBytes_;
    int rowBytes_;
    std::vector<unsigned char> storage_;
    unsigned char *origin_;
    // The image handle points at these and leads back to the image.
    struct ImageProperties : PropertyStore {
        HostImage *owner = nullptr;
    };
    ImageProperties props_;
};

} // namespace testhost
