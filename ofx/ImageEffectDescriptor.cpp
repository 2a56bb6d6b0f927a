/*
 * Describes an effect to the host. The constructor fetches the effect's property and parameter
 * sets from its handle, and each setter writes one host property: booleans as ints 0 or 1, and
 * enums through the Enums string maps. Short and long labels, the description and the GPU switches
 * pass false as a final flag, the form used for properties a host may lack. defineClip asks the
 * host for a new clip and keeps the resulting ClipDescriptor owned here.
 */
#include "ofx/ImageEffectDescriptor.h"

#include "ofx/EffectHandle.h"
#include "ofx/Exceptions.h"
#include "ofx/Suites.h"

namespace OFX {

namespace {
const char *gpuSupport(bool enabled)
{
    // The GPU render properties are strings, so the boolean is spelled out as "true" or "false"
    // instead of being stored as an int.
    return enabled ? "true" : "false";
}
} // namespace

ImageEffectDescriptor::ImageEffectDescriptor(OfxImageEffectHandle handle)
    : ParamSetDescriptor(Private::effectParamSet(handle)), handle_(handle),
      props_(Private::effectPropertySet(handle))
{
}

ClipDescriptor *ImageEffectDescriptor::defineClip(const std::string &name)
{
    OfxPropertySetHandle props = nullptr;
    // The status is checked before anything is stored, so a failed define adds no descriptor.
    throwSuiteStatusException(Private::gEffectSuite->clipDefine(handle_, name.c_str(), &props));
    // Each ClipDescriptor sits behind a unique_ptr, so the returned pointer stays valid when later
    // push_backs move the vector's storage, for as long as this descriptor lives.
    clips_.push_back(std::make_unique<ClipDescriptor>(props));
    return clips_.back().get();
}

void ImageEffectDescriptor::setLabels(const std::string &label, const std::string &shortLabel,
                                      const std::string &longLabel)
{
    // Only the main label uses the required form; the short and long labels may be absent on a
    // host.
    props_.propSetString(kOfxPropLabel, label);
    props_.propSetString(kOfxPropShortLabel, shortLabel, 0, false);
    props_.propSetString(kOfxPropLongLabel, longLabel, 0, false);
}

void ImageEffectDescriptor::setPluginGrouping(const std::string &group)
{
    props_.propSetString(kOfxImageEffectPluginPropGrouping, group);
}

void ImageEffectDescriptor::setPluginDescription(const std::string &description)
{
    props_.propSetString(kOfxPropPluginDescription, description, 0, false);
}

void ImageEffectDescriptor::addSupportedContext(ContextEnum context)
{
    // Appends, so each call adds one context; calling twice with the same context lists it twice.
    props_.propAppendString(kOfxImageEffectPropSupportedContexts, mapContextEnumToString(context));
}

void ImageEffectDescriptor::addSupportedBitDepth(BitDepthEnum depth)
{
    // Appends like addSupportedContext; eBitDepthNone would append the none depth constant.
    props_.propAppendString(kOfxImageEffectPropSupportedPixelDepths, mapBitDepthEnumToString(depth));
}

void ImageEffectDescriptor::setSingleInstance(bool enabled)
{
    props_.propSetInt(kOfxImageEffectPluginPropSingleInstance, enabled);
}

void ImageEffectDescriptor::setRenderThreadSafety(RenderSafetyEnum safety)
{
    // Render thread safety is a string property, so the enum goes through its string map rather
    // than into an int.
    props_.propSetString(kOfxImageEffectPluginRenderThreadSafety, mapRenderSafetyEnumToString(safety));
}

void ImageEffectDescriptor::setHostFrameThreading(bool enabled)
{
    props_.propSetInt(kOfxImageEffectPluginPropHostFrameThreading, enabled);
}

void ImageEffectDescriptor::setSupportsMultiResolution(bool enabled)
{
    props_.propSetInt(kOfxImageEffectPropSupportsMultiResolution, enabled);
}

void ImageEffectDescriptor::setSupportsTiles(bool enabled)
{
    props_.propSetInt(kOfxImageEffectPropSupportsTiles, enabled);
}

void ImageEffectDescriptor::setTemporalClipAccess(bool enabled)
{
    props_.propSetInt(kOfxImageEffectPropTemporalClipAccess, enabled);
}

void ImageEffectDescriptor::setRenderTwiceAlways(bool enabled)
{
    props_.propSetInt(kOfxImageEffectPluginPropFieldRenderTwiceAlways, enabled);
}

void ImageEffectDescriptor::setSupportsMultipleClipPARs(bool enabled)
{
    props_.propSetInt(kOfxImageEffectPropSupportsMultipleClipPARs, enabled);
}

void ImageEffectDescriptor::setSupportsMultipleClipDepths(bool enabled)
{
    props_.propSetInt(kOfxImageEffectPropMultipleClipDepths, enabled);
}

void ImageEffectDescriptor::setSupportsOpenCLBuffersRender(bool enabled)
{
    // The same string form serves the CUDA and Metal switches below.
    props_.propSetString(kOfxImageEffectPropOpenCLRenderSupported, gpuSupport(enabled), 0, false);
}

void ImageEffectDescriptor::setSupportsCudaRender(bool enabled)
{
    props_.propSetString(kOfxImageEffectPropCudaRenderSupported, gpuSupport(enabled), 0, false);
}

void ImageEffectDescriptor::setSupportsMetalRender(bool enabled)
{
    props_.propSetString(kOfxImageEffectPropMetalRenderSupported, gpuSupport(enabled), 0, false);
}

} // namespace OFX
