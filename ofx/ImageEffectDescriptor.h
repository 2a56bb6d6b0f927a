#pragma once

#include "ofx/ClipDescriptor.h"
#include "ofx/Enums.h"
#include "ofx/OfxCore.h"
#include "ofx/ParamSetDescriptor.h"
#include "ofx/PropertySet.h"

#include <memory>
#include <string>
#include <vector>

namespace OFX {

// The effect as described to the host at describe and describe-in-context
// time, with the clips and parameters defined on it.
class ImageEffectDescriptor : public ParamSetDescriptor {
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

    ClipDescriptor *defineClip(const std::string &name);

private:
    OfxImageEffectHandle handle_;
    PropertySet props_;
    std::vector<std::unique_ptr<ClipDescriptor>> clips_;
};

} // namespace OFX
