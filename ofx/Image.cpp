/*
 * Wraps an image the host handed out. The constructor reads the data pointer, bounds, row bytes,
 * depth and components once from the image's property set, getPixelAddress locates pixels from
 * those cached values, and the destructor releases the image back through the effect suite.
 */
#include "ofx/Image.h"

#include "ofx/OfxImage.h"
#include "ofx/Suites.h"

#include <cstddef>
#include <cstdint>

namespace OFX {

namespace {
int bytesPerComponent(BitDepthEnum depth)
{
    switch (depth) {
    case eBitDepthUByte: return 1;
    case eBitDepthUShort:
    case eBitDepthHalf: return 2;
    case eBitDepthFloat: return 4;
    case eBitDepthNone: break;
    }
    // An unknown depth or component layout makes the pixel size zero, so getPixelAddress then
    // returns the start of the pixel's row.
    return 0;
}

int componentCount(PixelComponentEnum components)
{
    switch (components) {
    case ePixelComponentRGBA: return 4;
    case ePixelComponentRGB: return 3;
    case ePixelComponentAlpha: return 1;
    case ePixelComponentNone:
    case ePixelComponentCustom: break;
    }
    return 0;
}
} // namespace

Image::Image(OfxPropertySetHandle handle)
    : props_(handle), data_(props_.propGetPointer(kOfxImagePropData)), bounds_{},
      rowBytes_(props_.propGetInt(kOfxImagePropRowBytes)),
      depth_(mapStrToBitDepthEnum(props_.propGetString(kOfxImageEffectPropPixelDepth))),
      components_(mapStrToPixelComponentEnum(props_.propGetString(kOfxImageEffectPropComponents)))
{
    bounds_.x1 = props_.propGetInt(kOfxImagePropBounds, 0);
    bounds_.y1 = props_.propGetInt(kOfxImagePropBounds, 1);
    bounds_.x2 = props_.propGetInt(kOfxImagePropBounds, 2);
    bounds_.y2 = props_.propGetInt(kOfxImagePropBounds, 3);
}

Image::~Image()
{
    Private::gEffectSuite->clipReleaseImage(props_.handle());
}

void *Image::getPixelAddress(int x, int y) const
{
    // Bounds are half-open: x2 and y2 are one past the last pixel.
    if (!data_ || x < bounds_.x1 || x >= bounds_.x2 || y < bounds_.y1 || y >= bounds_.y2)
        return nullptr;
    const std::ptrdiff_t pixelBytes = bytesPerComponent(depth_) * componentCount(components_);
    // Example: an RGBA float image (16 bytes a pixel) with bounds starting at (10, 20) and 1024
    // row bytes puts pixel (12, 21) at 1*1024 + 2*16 = 1056 bytes from data.
    const std::ptrdiff_t offset = std::ptrdiff_t(y - bounds_.y1) * rowBytes_ + std::ptrdiff_t(x - bounds_.x1) * pixelBytes;
    return static_cast<std::uint8_t *>(data_) + offset;
}

} // namespace OFX
