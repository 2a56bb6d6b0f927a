#include "sources/TintoraProcessor.h"

namespace TintoraBeta2 {

TintoraProcessor::TintoraProcessor(OfxImageEffectHandle effect) : ImageProcessor(effect) {}

void TintoraProcessor::preProcess()
{
    // Per-frame values of the block, derived once instead of per pixel.
    constants_ = kernelConstants(renderParams);
}

void TintoraProcessor::multiThreadProcessImages(const OfxRectI &window)
{
    const OfxRectI &source = srcImg->getBounds();
    const int width = source.x2 - source.x1;
    for (int y = window.y1; y < window.y2; ++y) {
        if (abort())
            return;
        auto *out = static_cast<float *>(dstImg_->getPixelAddress(window.x1, y));
        for (int x = window.x1; x < window.x2; ++x, out += 4) {
            const auto *in = static_cast<const float *>(srcImg->getPixelAddress(x, y));
            if (!in) {
                out[0] = out[1] = out[2] = out[3] = 0.0f;
                continue;
            }
            // The test and guide images are frame-sized and start at the
            // source's origin, wherever the host puts that origin.
            const rgba graded = gradePixel(rgba{in[0], in[1], in[2], in[3]}, renderParams, constants_,
                                           x - source.x1, y - source.y1, width, false);
            out[0] = graded.r;
            out[1] = graded.g;
            out[2] = graded.b;
            out[3] = graded.a;
        }
    }
}

} // namespace TintoraBeta2
