/*
 * Allocates zeroed storage for a host image from its layout and publishes its data pointer,
 * bounds, row bytes, depth and components as properties. pixel finds a float RGBA pixel through
 * the same origin and row bytes, so it agrees with what the plug-in reads.
 */
#include "tests/host/HostImage.h"

#include "ofx/OfxImage.h"

#include <cstdlib>
#include <stdexcept>

namespace testhost {

namespace {
int componentBytes(const std::string &depth)
{
    if (depth == kOfxBitDepthFloat)
        return 4;
    if (depth == kOfxBitDepthShort || depth == kOfxBitDepthHalf)
        return 2;
    // Any depth other than float, short or half counts as one byte.
    return 1;
}

int componentCount(const std::string &components)
{
    if (components == kOfxImageComponentRGBA)
        return 4;
    if (components == kOfxImageComponentRGB)
        return 3;
    // Any components other than RGBA or RGB count as one.
    return 1;
}
} // namespace

HostImage::HostImage(const Layout &layout)
    : layout_(layout), pixelBytes_(componentBytes(layout.depth) * componentCount(layout.components))
{
    const int width = layout.bounds.x2 - layout.bounds.x1;
    const int height = layout.bounds.y2 - layout.bounds.y1;
    if (width < 0 || height < 0)
        throw std::invalid_argument("negative image size");
    // For example, a width of 10 float RGBA pixels (16 bytes each) with 4 bytes of padding gives a
    // stride of 164.
    const int stride = width * pixelBytes_ + layout.rowPadding;
    storage_.assign(std::size_t(stride) * std::size_t(height) + 1, 0);
    // For bottom-up storage the origin is the last row in memory, e.g. 164 × 5 = 820 for six rows;
    // an empty image keeps the origin at the start.
    origin_ = storage_.data() + (layout.bottomUp && height > 0 ? std::size_t(stride) * (height - 1) : 0);
    rowBytes_ = layout.bottomUp ? -stride : stride;

    props_.define(kOfxImagePropData, PropType::Pointer, {static_cast<void *>(origin_)});
    props_.define(kOfxImagePropBounds, PropType::Int,
                  {layout.bounds.x1, layout.bounds.y1, layout.bounds.x2, layout.bounds.y2});
    props_.define(kOfxImagePropRowBytes, PropType::Int, {rowBytes_});
    props_.define(kOfxImageEffectPropPixelDepth, PropType::String, {layout.depth});
    props_.define(kOfxImageEffectPropComponents, PropType::String, {layout.components});
}

float *HostImage::pixel(int x, int y)
{
    const OfxRectI &b = layout_.bounds;
    if (x < b.x1 || x >= b.x2 || y < b.y1 || y >= b.y2 || layout_.depth != kOfxBitDepthFloat ||
        layout_.components != kOfxImageComponentRGBA)
        throw std::out_of_range("no float RGBA pixel there");
    // Row y1 sits at the origin, so with negative row bytes each higher row lies at a lower
    // address.
    return reinterpret_cast<float *>(origin_ + std::ptrdiff_t(y - b.y1) * rowBytes_ +
                                     std::ptrdiff_t(x - b.x1) * pixelBytes_);
}

} // namespace testhost
