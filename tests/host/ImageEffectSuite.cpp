#include "tests/host/HostEffect.h"
#include "tests/host/Suites.h"

namespace testhost {

namespace {

OfxStatus getPropertySet(OfxImageEffectHandle effect, OfxPropertySetHandle *props)
{
    if (!effect || !props)
        return kOfxStatErrBadHandle;
    *props = HostEffect::from(effect)->props.handle();
    return kOfxStatOK;
}

// Entries this host does not offer yet answer as a host without the feature.
template <typename... Args>
OfxStatus unsupported(Args...)
{
    return kOfxStatErrUnsupported;
}

int abort(OfxImageEffectHandle effect)
{
    return effect && HostEffect::from(effect)->answerAbort();
}

} // namespace

const OfxImageEffectSuiteV1 &imageEffectSuite()
{
    static const OfxImageEffectSuiteV1 suite{
        getPropertySet,
        unsupported<OfxImageEffectHandle, OfxParamSetHandle *>,
        unsupported<OfxImageEffectHandle, const char *, OfxPropertySetHandle *>,
        unsupported<OfxImageEffectHandle, const char *, OfxImageClipHandle *, OfxPropertySetHandle *>,
        unsupported<OfxImageClipHandle, OfxPropertySetHandle *>,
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
