#pragma once

#include "ofx/Image.h"
#include "ofx/ImageProcessor.h"
#include "sources/PixelKernel.h"
#include "sources/RenderParams.h"
#include "sources/RowKernel.h"

namespace TintoraBeta2 {

// Grades one render window of the source into the destination.
class TintoraProcessor : public OFX::ImageProcessor {
public:
    explicit TintoraProcessor(OfxImageEffectHandle effect);

    void setParams(const RenderParams &params) { renderParams = params; }
    RenderParams params() const { return renderParams; }
    void setSrcImg(OFX::Image *image) { srcImg = image; }
    // The CPU path grades with the fastest kernel this CPU runs unless told
    // otherwise; tests and benchmarks pin each one.
    void setRowKernel(RowKernel kernel) { rowKernel_ = kernel; }

protected:
    void preProcess() override;
    void processImagesOpenCL() override;
    void processImagesCuda() override;
    void multiThreadProcessImages(const OfxRectI &window) override;

private:
    OFX::Image *srcImg = nullptr;
    RenderParams renderParams{};
    KernelConstants constants_{};
    RowKernel rowKernel_ = fastestRowKernel();
    RowGrader gradeRow_ = gradeRow;
};

} // namespace TintoraBeta2
