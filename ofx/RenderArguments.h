#pragma once

#include "ofx/OfxCore.h"

namespace OFX {

// What the host asks of one render call.
struct RenderArguments {
    OfxTime time = 0;
    OfxPointD renderScale{1, 1};
    OfxRectI renderWindow{};
    bool isEnabledOpenCLRender = false;
    bool isEnabledCudaRender = false;
    bool isEnabledMetalRender = false;
    void *pOpenCLCmdQ = nullptr;
    void *pCudaStream = nullptr;
    void *pMetalCmdQ = nullptr;
};

// Reads the render action's arguments.
RenderArguments readRenderArguments(OfxPropertySetHandle inArgs);

} // namespace OFX
