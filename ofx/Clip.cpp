#include "ofx/Clip.h"

#include "ofx/OfxImage.h"
#include "ofx/Suites.h"

namespace OFX {

BitDepthEnum Clip::getPixelDepth() const
{
    return mapStrToBitDepthEnum(props_.propGetString(kOfxImageEffectPropPixelDepth));
}

PixelComponentEnum Clip::getPixelComponents() const
{
    return mapStrToPixelComponentEnum(props_.propGetString(kOfxImageEffectPropComponents));
}

std::unique_ptr<Image> Clip::fetchImage(OfxTime time)
{
    OfxPropertySetHandle image = nullptr;
    if (Private::gEffectSuite->clipGetImage(handle_, time, nullptr, &image) != kOfxStatOK || !image)
        return nullptr;
    // Until the image object owns it, a failure must hand the image back:
    // the host keeps it locked until it is released.
    try {
        return std::make_unique<Image>(image);
    } catch (...) {
        Private::gEffectSuite->clipReleaseImage(image);
        throw;
    }
}

} // namespace OFX
