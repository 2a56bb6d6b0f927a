#pragma once

#include "tests/host/TestHost.h"

// Library looks in three stages, an archive table and two test images: every
// cache and catalogue table a render reads.
inline const testhost::ParamValues kLibraryLooksAndTestImages{
    {"idtProfile", 1},         {"outputProfileOptions", 1}, {"contrastOptions", 1},
    {"contrastIntensity", 1.0}, {"gamutRAdjust", 1},         {"gamutRAdjustValue", 20.0},
    {"testVDLUTToggle", 1},    {"testVDOverlayToggle", 1},  {"testRampToggle", 1},
};
