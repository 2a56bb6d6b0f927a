#include "ofx/ImageEffect.h"

#include "ofx/EffectHandle.h"
#include "ofx/Exceptions.h"
#include "ofx/OfxParam.h"
#include "ofx/Suites.h"

namespace OFX {

ImageEffect::ImageEffect(OfxImageEffectHandle handle)
    : ParamSet(Private::effectParamSet(handle)), handle_(handle), props_(Private::effectPropertySet(handle))
{
}

Clip *ImageEffect::fetchClip(const std::string &name)
{
    if (auto found = clips_.find(name); found != clips_.end())
        return found->second.get();
    OfxImageClipHandle clip = nullptr;
    OfxPropertySetHandle props = nullptr;
    throwSuiteStatusException(Private::gEffectSuite->clipGetHandle(handle_, name.c_str(), &clip, &props));
    auto &stored = clips_[name];
    stored = std::make_unique<Clip>(name, clip, props);
    return stored.get();
}

void ImageEffect::setSupportsTiles(bool enabled)
{
    props_.propSetInt(kOfxImageEffectPropSupportsTiles, enabled);
}

bool ImageEffect::isIdentity(const IsIdentityArguments &, Clip *&, double &)
{
    return false;
}

} // namespace OFX
