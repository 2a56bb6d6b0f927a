#pragma once

// The (weighted) average of some fields of a non-empty list of values, in
// double precision. Weights are either empty (each value counts once) or one
// per value; when they add up to exactly 0, the number of values divides.

#include <array>
#include <cstddef>
#include <span>

namespace vexa {

template <std::size_t N, typename T, typename Fields>
std::array<double, N> weightedAverage(std::span<const T> values, std::span<const double> weights, Fields fields)
{
    std::array<double, N> sums{};
    double weightSum = 0;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double weight = weights.empty() ? 1.0 : weights[i];
        const std::array<double, N> field = fields(values[i]);
        for (std::size_t k = 0; k < N; ++k)
            sums[k] += field[k] * weight;
        weightSum += weight;
    }
    if (weightSum == 0)
        weightSum = static_cast<double>(values.size());
    for (double &sum : sums)
        sum /= weightSum;
    return sums;
}

} // namespace vexa
