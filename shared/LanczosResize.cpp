/*
 * Builds, for each axis, the source pixels and weights that every target pixel draws on, then
 * filters in two passes. The first pass runs horizontally into a float buffer of targetWidth by
 * sourceHeight pixels; the second runs vertically from that buffer into bytes. The weights depend
 * only on a pixel's position along its axis, so each list is computed once and reused for every
 * row or column.
 */
#include "shared/LanczosResize.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace {

constexpr double kLobes = 3.0;
constexpr int kChannels = 4;

// Computes sin(πt)/(πt) times sin(πt/3)/(πt/3) as one fraction; near zero it returns the limit 1
// instead of dividing 0 by 0.
double lanczos3(double t)
{
    t = std::abs(t);
    if (t < 1e-9)
        return 1.0;
    if (t >= kLobes)
        return 0.0;
    const double pt = std::numbers::pi * t;
    return kLobes * std::sin(pt) * std::sin(pt / kLobes) / (pt * pt);
}

// The source pixels and normalised weights that make one target pixel.
struct Taps {
    std::uint32_t first = 0;
    std::vector<float> weights;
};

std::vector<Taps> axisTaps(std::uint32_t sourceSize, std::uint32_t targetSize)
{
    const double scale = static_cast<double>(sourceSize) / targetSize;
    const double stretch = std::max(scale, 1.0);
    const double support = kLobes * stretch;
    std::vector<Taps> all(targetSize);
    for (std::uint32_t target = 0; target < targetSize; ++target) {
        // Example: source 4 and target 2 give scale 2, stretch 2 and support 6. Target 0 centres
        // on 1.0, so first clamps from -5 to 0 and last from 7 to 3, and taps 0..3 get kernel
        // arguments -0.25, 0.25, 0.75 and 1.25.
        const double centre = (target + 0.5) * scale;
        const auto first = static_cast<std::int64_t>(std::max(0.0, std::floor(centre - support)));
        const auto last = std::min<std::int64_t>(sourceSize - 1, static_cast<std::int64_t>(std::ceil(centre + support)));
        Taps &taps = all[target];
        taps.first = static_cast<std::uint32_t>(first);
        double sum = 0.0;
        std::vector<double> weights;
        for (std::int64_t source = first; source <= last; ++source) {
            const double weight = lanczos3((source + 0.5 - centre) / stretch);
            weights.push_back(weight);
            sum += weight;
        }
        // Dividing by sum makes the kept weights add up to 1, so clipped edges do not darken; a
        // zero sum gives all-zero weights.
        for (double weight : weights)
            taps.weights.push_back(static_cast<float>(sum != 0.0 ? weight / sum : 0.0));
    }
    return all;
}

std::uint8_t toByte(float value)
{
    // Negative lobes can push values below 0 or above 255, hence the clamp after rounding.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

} // namespace

void resizeLanczos3(const std::uint8_t *source, std::uint32_t sourceWidth, std::uint32_t sourceHeight,
                    std::uint8_t *target, std::uint32_t targetWidth, std::uint32_t targetHeight)
{
    const std::vector<Taps> across = axisTaps(sourceWidth, targetWidth);
    const std::vector<Taps> down = axisTaps(sourceHeight, targetHeight);

    // Rows first, kept in float so that the second pass rounds only once.
    std::vector<float> rows(std::size_t{kChannels} * targetWidth * sourceHeight);
    for (std::uint32_t y = 0; y < sourceHeight; ++y) {
        const std::uint8_t *sourceRow = source + std::size_t{kChannels} * sourceWidth * y;
        // rows starts zeroed, so the += below sums the taps into a fresh pixel.
        float *row = rows.data() + std::size_t{kChannels} * targetWidth * y;
        for (std::uint32_t x = 0; x < targetWidth; ++x) {
            const Taps &taps = across[x];
            for (std::size_t tap = 0; tap < taps.weights.size(); ++tap) {
                const std::uint8_t *pixel = sourceRow + std::size_t{kChannels} * (taps.first + tap);
                for (int c = 0; c < kChannels; ++c)
                    row[kChannels * x + c] += taps.weights[tap] * pixel[c];
            }
        }
    }

    const std::size_t rowLength = std::size_t{kChannels} * targetWidth;
    for (std::uint32_t y = 0; y < targetHeight; ++y) {
        const Taps &taps = down[y];
        for (std::size_t i = 0; i < rowLength; ++i) {
            float value = 0.0f;
            for (std::size_t tap = 0; tap < taps.weights.size(); ++tap)
                value += taps.weights[tap] * rows[(taps.first + tap) * rowLength + i];
            target[y * rowLength + i] = toByte(value);
        }
    }
}
