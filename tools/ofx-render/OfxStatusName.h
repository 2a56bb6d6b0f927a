#pragma once

#include "ofx/OfxCore.h"

#include <string>

// A status as a user reads it in an error: its number with its OpenFX name,
// "2 (kOfxStatErrFatal)", or the number alone when OpenFX names no such status.
std::string describeStatus(OfxStatus status);
