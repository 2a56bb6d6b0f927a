#pragma once

#include "ofx/Image.h"
#include "ofx/ImageProcessor.h"
#include "sources/PixelKernel.h"
#include "sources/RenderParams.h"

namespace TintoraBeta2 {

// Grades one render window of the source into the destination.
class TintoraProcessor : public OFX::ImageProcessor {
public:
    explicit TintoraProcessor(OfxImageEffectHandle effect);

    void setParams(const RenderParams &params) { renderParams = params; }
    RenderParams params() const { return renderParams; }
    void setSrcImg(OFX::Image *image) { srcImg = image; }

protected:
    void preProcess() override;
    void processImagesOpenCL() override;
    void processImagesCuda() override;
    void multiThreadProcessImages(const OfxRectI &window) override;

private:
    OFX::Image *srcImg = nullptr;
    RenderParams renderParams{};
    KernelConstants constants_{};
};

} // namespace TintoraBeta2
