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

bool ImageEffect::abort() const
{
    return Private::gEffectSuite->abort(handle_) != 0;
}

void ImageEffect::setSupportsTiles(bool enabled)
{
    props_.propSetInt(kOfxImageEffectPropSupportsTiles, enabled);
}

// A message is told on the side of what the action reports: a host that
// fails to show it changes nothing about that.
void ImageEffect::setPersistentMessage(const char *type, const std::string &text)
{
    // The text is data, never the format.
    if (Private::gMessageSuite)
        (void)Private::gMessageSuite->setPersistentMessage(handle_, type, "", "%s", text.c_str());
}

void ImageEffect::clearPersistentMessage()
{
    if (Private::gMessageSuite)
        (void)Private::gMessageSuite->clearPersistentMessage(handle_);
}

bool ImageEffect::isIdentity(const IsIdentityArguments &, Clip *&, double &)
{
    return false;
}

} // namespace OFX
