#pragma once

#include "ofx/Enums.h"
#include "ofx/OfxCore.h"
#include "ofx/PropertySet.h"

#include <string>

namespace OFX {

// The effect as described to the host at describe time.
class ImageEffectDescriptor {
public:
    explicit ImageEffectDescriptor(OfxImageEffectHandle handle);

    PropertySet &getPropertySet() { return props_; }

    void setLabels(const std::string &label, const std::string &shortLabel, const std::string &longLabel);
    void setPluginGrouping(const std::string &group);
    void setPluginDescription(const std::string &description);
    void addSupportedContext(ContextEnum context);
    void addSupportedBitDepth(BitDepthEnum depth);
    void setSingleInstance(bool enabled);
    void setRenderThreadSafety(RenderSafetyEnum safety);
    void setHostFrameThreading(bool enabled);
    void setSupportsMultiResolution(bool enabled);
    void setSupportsTiles(bool enabled);
    void setTemporalClipAccess(bool enabled);
    void setRenderTwiceAlways(bool enabled);
    void setSupportsMultipleClipPARs(bool enabled);
    void setSupportsMultipleClipDepths(bool enabled);
    // GPU switches arrived with API 1.5: older hosts do not know them.
    void setSupportsOpenCLBuffersRender(bool enabled);
    void setSupportsCudaRender(bool enabled);
    void setSupportsMetalRender(bool enabled);

private:
    void appendString(const char *property, const char *value);

    PropertySet props_;
};

} // namespace OFX
