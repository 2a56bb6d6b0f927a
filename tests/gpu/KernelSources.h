#pragma once

#include <string>

// The two kernel source texts, as the bundle archive carries them.
std::string kernelHeaderSource();
std::string kernelBodySource();

// The archive of the built bundle (SHADEFORGE_BUNDLE), which carries them.
std::string bundleArchive();
