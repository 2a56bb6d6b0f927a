/*
 * Each test compares the host name from the OFX host description exactly with one fixed
 * identifier.
 */
#include "sources/HostRecognition.h"

#include "ofx/HostDescription.h"

namespace TintoraBeta2 {

bool isNukeHost()
{
    return OFX::getImageEffectHostDescription()->hostName == "uk.co.thefoundry.nuke";
}

bool isBaselightHost()
{
    return OFX::getImageEffectHostDescription()->hostName == "Baselight";
}

} // namespace TintoraBeta2
