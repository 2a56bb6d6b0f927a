/*
 * Fills the image effect suite with the entries this host serves: an effect's property and
 * parameter sets, defining clips on descriptors, looking clips up on instances, and the abort
 * query. Every image, region and memory entry answers kOfxStatErrUnsupported. Clips are owned by
 * their effect, so handles to a clip and to its properties stay valid while the effect keeps the
 * clip.
 */
#include "ofx/OfxParam.h"
#include "tests/host/HostEffect.h"
#include "tests/host/Suites.h"

namespace testhost {

namespace {

OfxStatus getPropertySet(OfxImageEffectHandle effect, OfxPropertySetHandle *props)
{
    // A null handle or a null out pointer answers kOfxStatErrBadHandle and writes nothing.
    if (!effect || !props)
        return kOfxStatErrBadHandle;
    *props = HostEffect::from(effect)->props.handle();
    return kOfxStatOK;
}

OfxStatus getParamSet(OfxImageEffectHandle effect, OfxParamSetHandle *params)
{
    if (!effect || !params)
        return kOfxStatErrBadHandle;
    *params = HostEffect::from(effect)->params.handle();
    return kOfxStatOK;
}

// The properties a clip descriptor starts with, at their OpenFX defaults.
void defineClipProperties(PropertyStore &p, const std::string &name, bool filmLight)
{
    p.define(kOfxPropType, PropType::String, {std::string(kOfxTypeClip)});
    p.define(kOfxPropName, PropType::String, {name});
    p.define(kOfxPropLabel, PropType::String, {name});
    p.define(kOfxImageEffectPropSupportedComponents, PropType::String, {}, true);
    p.define(kOfxImageEffectPropTemporalClipAccess, PropType::Int, {0});
    p.define(kOfxImageClipPropIsMask, PropType::Int, {0});
    p.define(kOfxImageEffectPropSupportsTiles, PropType::Int, {1});
    if (filmLight)
        p.define(kFilmLightImageEffectPropSupportedColourSpaces, PropType::String, {}, true);
}

OfxStatus clipDefine(OfxImageEffectHandle effect, const char *name, OfxPropertySetHandle *props)
{
    if (!effect || !name)
        return kOfxStatErrBadHandle;
    HostEffect &owner = *HostEffect::from(effect);
    // Clips can be defined only on descriptors; an instance answers kOfxStatErrBadHandle.
    if (owner.isInstance)
        return kOfxStatErrBadHandle;
    if (owner.findClip(name))
        return kOfxStatErrExists;
    auto clip = std::make_unique<HostClip>();
    clip->name = name;
    defineClipProperties(clip->props, name, owner.filmLightExtensions);
    // props is optional. Its handle stays valid after the move below, because the unique pointer
    // keeps the clip at one address.
    if (props)
        *props = clip->props.handle();
    owner.clips.push_back(std::move(clip));
    return kOfxStatOK;
}

OfxStatus clipGetHandle(OfxImageEffectHandle effect, const char *name, OfxImageClipHandle *clip,
                        OfxPropertySetHandle *props)
{
    if (!effect || !name || !clip)
        return kOfxStatErrBadHandle;
    const HostEffect &owner = *HostEffect::from(effect);
    // A descriptor never yields a clip: it answers kOfxStatErrUnknown, the same as a name that is
    // not found.
    HostClip *found = owner.isInstance ? owner.findClip(name) : nullptr;
    if (!found)
        return kOfxStatErrUnknown;
    *clip = found->handle();
    if (props)
        *props = found->props.handle();
    return kOfxStatOK;
}

OfxStatus clipGetPropertySet(OfxImageClipHandle clip, OfxPropertySetHandle *props)
{
    if (!clip || !props)
        return kOfxStatErrBadHandle;
    *props = HostClip::from(clip)->props.handle();
    return kOfxStatOK;
}

// Entries this host does not offer yet answer as a host without the feature.
template <typename... Args>
OfxStatus unsupported(Args...)
{
    // Because the template accepts any argument list, one template can fill every unserved slot
    // with that slot's signature.
    return kOfxStatErrUnsupported;
}

int abort(OfxImageEffectHandle effect)
{
    // A null effect reads as no abort; otherwise the effect's bool answer becomes 0 or 1.
    return effect && HostEffect::from(effect)->answerAbort();
}

} // namespace

const OfxImageEffectSuiteV1 &imageEffectSuite()
{
    // Entries must follow the member order of OfxImageEffectSuiteV1. The static is built once, on
    // the first call, and every caller shares it.
    static const OfxImageEffectSuiteV1 suite{
        getPropertySet,
        getParamSet,
        clipDefine,
        clipGetHandle,
        clipGetPropertySet,
        unsupported<OfxImageClipHandle, OfxTime, const OfxRectD *, OfxPropertySetHandle *>,
        unsupported<OfxPropertySetHandle>,
        unsupported<OfxImageClipHandle, OfxTime, OfxRectD *>,
        abort,
        unsupported<OfxImageEffectHandle, size_t, OfxImageMemoryHandle *>,
        unsupported<OfxImageMemoryHandle>,
        unsupported<OfxImageMemoryHandle, void **>,
        unsupported<OfxImageMemoryHandle>,
    };
    return suite;
}

} // namespace testhost
