#pragma once

#include "tests/host/HostImage.h"

namespace testhost {

// Every channel of every pixel of a float RGBA image set to one value.
void fill(HostImage &image, float value);

// A float RGBA image painted with a ramp in red (across) and green (up), a
// position-dependent blue and half alpha: a wrong pixel position shows.
void paintGradient(HostImage &image);

} // namespace testhost
