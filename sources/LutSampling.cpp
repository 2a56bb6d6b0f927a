#include "sources/LutSampling.h"

#include "sources/KernelMath.h"

#include <cstddef>

namespace {

// One axis of the lattice cell around a clamped value: how far the value
// lies past the cell's lower point, that point's table offset, and the table
// stride on to the upper point (0 on the last point, where both coincide).
struct CellAxis
{
    float fraction;
    std::size_t lowerOffset;
    std::size_t step;
};

CellAxis cellAxis(float v, std::uint32_t n, std::size_t stride)
{
    const float q = static_cast<float>(n - 1) * clampUnit(v);
    const auto lower = static_cast<std::uint32_t>(q);
    const std::size_t step = lower + 1 < n ? stride : 0;
    return {q - static_cast<float>(lower), lower * stride, step};
}

void swapAxes(CellAxis& a, CellAxis& b)
{
    const CellAxis t = a;
    a = b;
    b = t;
}

} // namespace

float lut1DCurve(const float* table, std::uint32_t n, float v, int channel)
{
    const CellAxis axis = cellAxis(v, n, 3);
    const float entry = table[axis.lowerOffset + channel];
    if (axis.step == 0 || axis.fraction == 0.0f)
        return entry;
    return entry + axis.fraction * (table[axis.lowerOffset + axis.step + channel] - entry);
}

rgba lut1D(const float* table, std::uint32_t n, float v)
{
    return {lut1DCurve(table, n, v, 0), lut1DCurve(table, n, v, 1), lut1DCurve(table, n, v, 2), 1.0f};
}

rgba lut3D(const float* table, std::uint32_t n, rgba c)
{
    const std::size_t edge = n;
    CellAxis axes[3] = {cellAxis(c.r, n, 3), cellAxis(c.g, n, 3 * edge), cellAxis(c.b, n, 3 * edge * edge)};
    // The tetrahedron holding the colour runs from the cell's lower corner
    // to its upper one along the axes in order of decreasing fraction; ties
    // keep red before green before blue (a stable sort of three).
    if (axes[1].fraction > axes[0].fraction)
        swapAxes(axes[0], axes[1]);
    if (axes[2].fraction > axes[1].fraction)
        swapAxes(axes[1], axes[2]);
    if (axes[1].fraction > axes[0].fraction)
        swapAxes(axes[0], axes[1]);

    const float* c0 = table + axes[0].lowerOffset + axes[1].lowerOffset + axes[2].lowerOffset;
    const float* c1 = c0 + axes[0].step;
    const float* c2 = c1 + axes[1].step;
    const float* c3 = c2 + axes[2].step;
    const float w0 = 1.0f - axes[0].fraction;
    const float w1 = axes[0].fraction - axes[1].fraction;
    const float w2 = axes[1].fraction - axes[2].fraction;
    const float w3 = axes[2].fraction;
    return {w0 * c0[0] + w1 * c1[0] + w2 * c2[0] + w3 * c3[0], w0 * c0[1] + w1 * c1[1] + w2 * c2[1] + w3 * c3[1],
            w0 * c0[2] + w1 * c1[2] + w2 * c2[2] + w3 * c3[2], c.a};
}
