#include "ofx/HostDescription.h"

#include "Util/NeverDestroyed.h"
#include "ofx/PropertySet.h"
#include "ofx/Suites.h"

namespace OFX {

namespace {
// Creating an instance reads it, and a host may create one while it exits.
// Not constinit: clang 14 cannot build libstdc++'s string at compile time.
vexa::NeverDestroyed<ImageEffectHostDescription> g_hostDescription;

// A property the host lacks leaves the fallback in place.
int intOr(const PropertySet &props, const char *property, int index, int fallback)
{
    if (props.propGetDimension(property, false) <= index)
        return fallback;
    return props.propGetInt(property, index, false);
}
} // namespace

const ImageEffectHostDescription *getImageEffectHostDescription()
{
    return &g_hostDescription.get();
}

namespace Private {

void readHostDescription()
{
    const PropertySet props(gHost->host);
    ImageEffectHostDescription description;
    description.hostName = props.propGetString(kOfxPropName, 0, false);
    description.hostLabel = props.propGetString(kOfxPropLabel, 0, false);
    description.versionMajor = intOr(props, kOfxPropVersion, 0, 0);
    description.versionMinor = intOr(props, kOfxPropVersion, 1, 0);
    description.versionMicro = intOr(props, kOfxPropVersion, 2, 0);
    description.versionLabel = props.propGetString(kOfxPropVersionLabel, 0, false);
    description.APIVersionMajor = intOr(props, kOfxPropAPIVersion, 0, 1);
    description.APIVersionMinor = intOr(props, kOfxPropAPIVersion, 1, 0);
    g_hostDescription.get() = description;
}

void forgetHostDescription()
{
    ImageEffectHostDescription &description = g_hostDescription.get();
    vexa::releaseContents(description.hostName);
    vexa::releaseContents(description.hostLabel);
    vexa::releaseContents(description.versionLabel);
}

} // namespace Private
} // namespace OFX
