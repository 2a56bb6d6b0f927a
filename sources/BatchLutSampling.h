#pragma once

// LUT sampling on a batch of colours, lane by lane the same arithmetic as
// LutSampling.cpp: lattice offsets are computed as 32-bit vectors and the
// corners gathered. Internal linkage, like everything the batched kernel's
// instruction-set units include.

#include "sources/BatchMath.h"

#include <cstdint>

namespace {

// One axis of the lattice cell around each lane's clamped value.
template <class A> struct BatchCellAxis
{
    Floats<A> fraction;
    Indices<A> lowerOffset;
    Indices<A> step;
};

template <class A> BatchCellAxis<A> batchCellAxis(Floats<A> v, std::uint32_t n, std::int32_t stride)
{
    const Floats<A> q = static_cast<float>(n - 1) * clampUnit(v);
    // q is never negative, so truncation is the scalar kernel's conversion.
    const Indices<A> lower = xsimd::batch_cast<std::int32_t>(q);
    const Indices<A> step =
        xsimd::select(lower + 1 < Indices<A>(static_cast<std::int32_t>(n)), Indices<A>(stride), Indices<A>(0));
    return {q - xsimd::batch_cast<float>(lower), lower * stride, step};
}

template <class A> Floats<A> gatherAt(const float* table, Indices<A> offsets)
{
    return Floats<A>::gather(table, offsets);
}

template <class A> Floats<A> lut1DCurve(const float* table, std::uint32_t n, Floats<A> v, int channel)
{
    const BatchCellAxis<A> axis = batchCellAxis<A>(v, n, 3);
    const Indices<A> at = axis.lowerOffset + channel;
    const Floats<A> entry = gatherAt<A>(table, at);
    const Floats<A> next = gatherAt<A>(table, at + axis.step);
    const FloatMask<A> onEntry = (axis.fraction == Floats<A>(0.0f)) | (xsimd::batch_cast<float>(axis.step) == Floats<A>(0.0f));
    return xsimd::select(onEntry, entry, entry + axis.fraction * (next - entry));
}

// Swaps a and b in the lanes where b's fraction is the larger.
template <class A> void orderPair(BatchCellAxis<A>& a, BatchCellAxis<A>& b)
{
    const FloatMask<A> swap = b.fraction > a.fraction;
    const IndexMask<A> swapIndices = asIndexMask<A>(swap);
    const BatchCellAxis<A> t = a;
    a = {xsimd::select(swap, b.fraction, a.fraction), xsimd::select(swapIndices, b.lowerOffset, a.lowerOffset),
         xsimd::select(swapIndices, b.step, a.step)};
    b = {xsimd::select(swap, t.fraction, b.fraction), xsimd::select(swapIndices, t.lowerOffset, b.lowerOffset),
         xsimd::select(swapIndices, t.step, b.step)};
}

template <class A> Colours<A> lut3D(const float* table, std::uint32_t n, const Colours<A>& c)
{
    const auto edge = static_cast<std::int32_t>(n);
    BatchCellAxis<A> axes[3] = {batchCellAxis<A>(c.r, n, 3), batchCellAxis<A>(c.g, n, 3 * edge),
                                batchCellAxis<A>(c.b, n, 3 * edge * edge)};
    // The scalar kernel's stable sort of three, so ties pick the same
    // tetrahedron.
    orderPair(axes[0], axes[1]);
    orderPair(axes[1], axes[2]);
    orderPair(axes[0], axes[1]);

    const Indices<A> c0 = axes[0].lowerOffset + axes[1].lowerOffset + axes[2].lowerOffset;
    const Indices<A> c1 = c0 + axes[0].step;
    const Indices<A> c2 = c1 + axes[1].step;
    const Indices<A> c3 = c2 + axes[2].step;
    const Floats<A> w0 = 1.0f - axes[0].fraction;
    const Floats<A> w1 = axes[0].fraction - axes[1].fraction;
    const Floats<A> w2 = axes[1].fraction - axes[2].fraction;
    const Floats<A> w3 = axes[2].fraction;
    const auto channel = [&](int i) {
        return w0 * gatherAt<A>(table, c0 + i) + w1 * gatherAt<A>(table, c1 + i) + w2 * gatherAt<A>(table, c2 + i) +
               w3 * gatherAt<A>(table, c3 + i);
    };
    return {channel(0), channel(1), channel(2)};
}

} // namespace
