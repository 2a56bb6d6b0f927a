#include "ofx/HostDescription.h"

#include "ofx/PropertySet.h"
#include "ofx/Suites.h"

namespace OFX {

namespace {
ImageEffectHostDescription g_hostDescription;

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
    return &g_hostDescription;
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
    g_hostDescription = description;
}

} // namespace Private
} // namespace OFX
