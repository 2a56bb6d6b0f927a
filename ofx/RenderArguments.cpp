/*
 * Copies the render action's in-arguments into a RenderArguments value. Time, scale and window are
 * read with throwing defaults, so a host that fails them raises. The GPU flags and handles are
 * read with throwOnFailure false and fall back to off and null.
 */
#include "ofx/RenderArguments.h"

#include "ofx/OfxImage.h"
#include "ofx/PropertySet.h"

namespace OFX {

RenderArguments readRenderArguments(OfxPropertySetHandle inArgs)
{
    const PropertySet args(inArgs);
    RenderArguments result;
    result.time = args.propGetDouble(kOfxPropTime);
    // Index 0 of the render scale is x and index 1 is y.
    result.renderScale.x = args.propGetDouble(kOfxImageEffectPropRenderScale, 0);
    result.renderScale.y = args.propGetDouble(kOfxImageEffectPropRenderScale, 1);
    // The window's four values are read in the order x1, y1, x2, y2, at indices 0 to 3.
    result.renderWindow.x1 = args.propGetInt(kOfxImageEffectPropRenderWindow, 0);
    result.renderWindow.y1 = args.propGetInt(kOfxImageEffectPropRenderWindow, 1);
    result.renderWindow.x2 = args.propGetInt(kOfxImageEffectPropRenderWindow, 2);
    result.renderWindow.y2 = args.propGetInt(kOfxImageEffectPropRenderWindow, 3);
    // Hosts before API 1.5 know none of the GPU arguments.
    result.isEnabledOpenCLRender = args.propGetInt(kOfxImageEffectPropOpenCLEnabled, 0, false) != 0;
    result.isEnabledCudaRender = args.propGetInt(kOfxImageEffectPropCudaEnabled, 0, false) != 0;
    result.isEnabledMetalRender = args.propGetInt(kOfxImageEffectPropMetalEnabled, 0, false) != 0;
    // A queue or stream pointer is read only when its flag is set; otherwise it keeps the struct's
    // null default.
    if (result.isEnabledOpenCLRender)
        result.pOpenCLCmdQ = args.propGetPointer(kOfxImageEffectPropOpenCLCommandQueue, 0, false);
    if (result.isEnabledCudaRender)
        result.pCudaStream = args.propGetPointer(kOfxImageEffectPropCudaStream, 0, false);
    if (result.isEnabledMetalRender)
        result.pMetalCmdQ = args.propGetPointer(kOfxImageEffectPropMetalCommandQueue, 0, false);
    return result;
}

} // namespace OFX
