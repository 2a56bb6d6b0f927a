#pragma once

#include "Colour.h"

#include <span>

// One luminance band of the false-colour zones view: every colour whose luma
// lies below upperLuma (and above the previous band's) shows as colour.
struct ZoneBand {
    float upperLuma;
    Rgb colour;
};

// The bands from black to white; the last one takes everything above.
std::span<const ZoneBand> zoneBands();

// The false colour of the band that holds the colour's luma.
Rgb zoneColour(const Rgb &colour);
