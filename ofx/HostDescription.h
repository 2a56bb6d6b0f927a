#pragma once

#include <string>

namespace OFX {

// What the host says about itself, read at load. A value the host does not
// give stays at its default. Never destroyed: any action may read it while
// the host exits.
struct ImageEffectHostDescription {
    std::string hostName;
    std::string hostLabel;
    int versionMajor = 0;
    int versionMinor = 0;
    int versionMicro = 0;
    std::string versionLabel;
    int APIVersionMajor = 1;
    int APIVersionMinor = 0;
};

const ImageEffectHostDescription *getImageEffectHostDescription();

namespace Private {
// Reads the host description from the host's property set.
void readHostDescription();
// Lets go of the description's text, so that a closed binary leaves nothing
// behind. For the unload action: no other action may run meanwhile.
void forgetHostDescription();
} // namespace Private

} // namespace OFX
