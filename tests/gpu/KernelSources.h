#pragma once

#include <string>

// The two kernel source texts, as the bundle archive carries them.
std::string kernelHeaderSource();
std::string kernelBodySource();
