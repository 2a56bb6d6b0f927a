/*
 * Builds an RGBA 3D lookup table by applying a CDL grade's slope, offset and power to each lattice
 * point, then its saturation around a luma value. floatCount checks the requested size before
 * anything is allocated.
 */
#include "Shared/GenerateLUT.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace vexa {

namespace {

constexpr std::size_t kChannelsPerEntry = 4;

std::size_t floatCount(int size)
{
    const auto edge = static_cast<std::size_t>(size);
    // edge^3 <= maxEntries exactly when edge <= maxEntries / edge / edge (whole
    // divisions), which cannot overflow.
    const std::size_t maxEntries = std::vector<float>().max_size() / kChannelsPerEntry;
    // A size of 0 passes the check and gives an empty table.
    if (size < 0 || (edge != 0 && edge > maxEntries / edge / edge))
        throw std::length_error("cannot create std::vector larger than max_size()");
    return kChannelsPerEntry * edge * edge * edge;
}

// The single coordinate of a one-point lattice is 0 / 0.
float latticeCoordinate(int index, int size)
{
    if (size == 1)
        return std::numeric_limits<float>::quiet_NaN();
    // A size of 4 gives the coordinates 0, 1/3, 2/3 and 1.
    return static_cast<float>(static_cast<double>(index) / (size - 1));
}

float gradedChannel(float coordinate, float slope, float offset, float power)
{
    const auto graded =
        static_cast<float>(std::pow(static_cast<double>(coordinate * slope + offset), static_cast<double>(power)));
    // NaN, as from a negative base raised to a fractional power such as pow(-0.5, 2.2), becomes 0.
    return std::isnan(graded) ? 0.0f : std::clamp(graded, 0.0f, 1.0f);
}

float saturated(float channel, float luma, float saturation)
{
    // A saturation of 0 gives the grey luma and a saturation of 1 leaves the channel unchanged.
    return std::clamp((channel - luma) * saturation + luma, 0.0f, 1.0f);
}

} // namespace

std::vector<float> GenerateLUT(const CDLValue &cdl, int size)
{
    std::vector<float> lut(floatCount(size));
    // The slope, offset, power and saturation are derived once for the whole lattice.
    const SOPValue sop = cdl.sopValue();
    auto entry = lut.begin();
    // Blue is the outer loop and red the inner one, so point (r, g, b) starts at float 4 * (r +
    // size * (g + size * b)).
    for (int b = 0; b < size; ++b) {
        for (int g = 0; g < size; ++g) {
            for (int r = 0; r < size; ++r) {
                const float R = gradedChannel(latticeCoordinate(r, size), sop.slope.r, sop.offset.r, sop.power.r);
                const float G = gradedChannel(latticeCoordinate(g, size), sop.slope.g, sop.offset.g, sop.power.g);
                const float B = gradedChannel(latticeCoordinate(b, size), sop.slope.b, sop.offset.b, sop.power.b);
                // The three weights sum to 1, so a grey point keeps its own value as its luma.
                const float luma = (0.7152f * G + 0.2126f * R) + 0.0722f * B;
                *entry++ = saturated(R, luma, sop.saturation);
                *entry++ = saturated(G, luma, sop.saturation);
                *entry++ = saturated(B, luma, sop.saturation);
                *entry++ = 1.0f;
            }
        }
    }
    return lut;
}

} // namespace vexa
