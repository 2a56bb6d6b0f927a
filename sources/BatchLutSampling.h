#pragma once

// LUT sampling on a batch of colours, lane by lane the same arithmetic as
// LutSampling.cpp: lattice offsets are computed as 32-bit vectors and the
// corners' colours loaded for all lanes at once. Internal linkage, like everything the batched kernel's
// instruction-set units include.

#include "sources/BatchLayout.h"
#include "sources/BatchMath.h"

#include <immintrin.h>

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

// The table's floats at the lanes' offsets, with the CPU's gather where it
// has one. (The vector library's own gather reaches its AVX2 and AVX-512
// forms only for integers and loads floats one by one.)
template <class A> Floats<A> gatherAt(const float* table, Indices<A> offsets)
{
    if constexpr (kIsAvx512<A>)
        return _mm512_i32gather_ps(offsets, table, sizeof(float));
    else if constexpr (kIsAvx2<A>)
        return _mm256_i32gather_ps(table, offsets, sizeof(float));
    else
        return Floats<A>::gather(table, offsets);
}

// The colours of the lattice points at the lanes' offsets. Loading each
// point's triple and transposing four at a time beats three gathers where
// gathers are microcoded (AVX2 on AMD's cores); AVX-512 gathers are not.
template <class A> Colours<A> cornerColours(const float* table, Indices<A> offsets)
{
    if constexpr (kIsAvx512<A>) {
        return {gatherAt<A>(table, offsets), gatherAt<A>(table, offsets + 1), gatherAt<A>(table, offsets + 2)};
    } else {
        constexpr int lanes = static_cast<int>(Indices<A>::size);
        alignas(A::alignment()) std::int32_t at[lanes];
        offsets.store_aligned(at);
        __m128 channel[3][lanes / 4];
        for (int group = 0; group < lanes / 4; ++group) {
            __m128 rows[4];
            for (int k = 0; k < 4; ++k) {
                const float* triple = table + at[4 * group + k];
                // Eight bytes and four: a sixteen-byte load would read past
                // the table's last triple.
                rows[k] = _mm_movelh_ps(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(triple))),
                                        _mm_load_ss(triple + 2));
            }
            transposeFour(rows);
            for (int k = 0; k < 3; ++k)
                channel[k][group] = rows[k];
        }
        return {fromQuarters<A>(channel[0]), fromQuarters<A>(channel[1]), fromQuarters<A>(channel[2])};
    }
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
    const Colours<A> k0 = cornerColours<A>(table, c0);
    const Colours<A> k1 = cornerColours<A>(table, c1);
    const Colours<A> k2 = cornerColours<A>(table, c2);
    const Colours<A> k3 = cornerColours<A>(table, c3);
    return {w0 * k0.r + w1 * k1.r + w2 * k2.r + w3 * k3.r, w0 * k0.g + w1 * k1.g + w2 * k2.g + w3 * k3.g,
            w0 * k0.b + w1 * k1.b + w2 * k2.b + w3 * k3.b};
}

} // namespace
