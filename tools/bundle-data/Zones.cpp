/*
 * Maps a colour to a false colour by its Rec. 709 luma: zoneColour walks kBands in order and takes
 * the first band whose upperLuma is above the luma, and zoneBands exposes the same table to the
 * guide image.
 */
#include "Zones.h"

#include <array>
#include <limits>

namespace {

constexpr std::array<ZoneBand, 9> kBands{{
    {0.02f, {0.35f, 0.0f, 0.45f}},                            // crushed black
    {0.10f, {0.0f, 0.0f, 0.8f}},                              // deep shadow
    {0.20f, {0.0f, 0.45f, 0.9f}},                             // shadow
    {0.35f, {0.0f, 0.6f, 0.3f}},                              // lower mid-tone
    {0.50f, {0.5f, 0.5f, 0.5f}},                              // mid-tone
    {0.65f, {0.75f, 0.75f, 0.3f}},                            // upper mid-tone
    {0.80f, {1.0f, 0.85f, 0.0f}},                             // highlight
    {0.95f, {1.0f, 0.5f, 0.0f}},                              // bright highlight
    {std::numeric_limits<float>::infinity(), {1.0f, 0.0f, 0.0f}}, // clipping
}};

} // namespace

std::span<const ZoneBand> zoneBands()
{
    return kBands;
}

Rgb zoneColour(const Rgb &colour)
{
    const float luma = rec709Luma(colour);
    for (const ZoneBand &band : kBands) {
        if (luma < band.upperLuma)
            return band.colour;
    }
    // Reached only when luma is NaN or +infinity, since infinity bounds the last band.
    return kBands.back().colour;
}
