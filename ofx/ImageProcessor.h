#pragma once

#include "ofx/Image.h"
#include "ofx/MultiThread.h"
#include "ofx/OfxCore.h"
#include "ofx/RenderArguments.h"

namespace OFX {

// Processes one render window: on the GPU path the host enabled, else on
// the CPU in row bands across the host's threads.
class ImageProcessor : public MultiThread::Processor {
public:
    explicit ImageProcessor(OfxImageEffectHandle effect);

    void setDstImg(Image *image) { dstImg_ = image; }
    void setRenderWindow(const OfxRectI &window) { renderWindow_ = window; }
    void setGPURenderArgs(const RenderArguments &args);

    // Does nothing for an empty window or one that leaves the destination.
    void process();

    // Bands of a window: at most one per CPU and one per 4096 pixels (width
    // capped at 4096), at least one.
    static unsigned bandCount(const OfxRectI &window, unsigned cpus);
    // Band i of n; empty when it would start past the window's end.
    static OfxRectI band(const OfxRectI &window, unsigned i, unsigned n);

protected:
    virtual void preProcess() {}
    virtual void processImagesOpenCL();
    virtual void processImagesCuda();
    virtual void processImagesMetal();
    virtual void multiThreadProcessImages(const OfxRectI &window) = 0;
    virtual void postProcess() {}

    // Whether the host asks the render to stop.
    bool abort() const;

    OfxImageEffectHandle effect_;
    Image *dstImg_ = nullptr;
    OfxRectI renderWindow_{};
    bool isEnabledOpenCLRender_ = false;
    bool isEnabledCudaRender_ = false;
    bool isEnabledMetalRender_ = false;
    void *pOpenCLCmdQ_ = nullptr;
    void *pCudaStream_ = nullptr;
    void *pMetalCmdQ_ = nullptr;

private:
    void multiThreadFunction(unsigned threadIndex, unsigned threadMax) override;
};

} // namespace OFX
