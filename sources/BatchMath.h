#pragma once

// Arithmetic of the batched colour kernel: one SIMD register of pixels per
// channel. Only the translation units built for one instruction set include
// this header, and everything here has internal linkage, so no function
// compiled with that set's instructions can stand in for a baseline copy of
// the same function at link time.

#include "sources/BatchLayout.h"
#include "sources/BatchLogarithm.h"
#include "sources/ColourMatrix.h"
#include "sources/RoundedPower.h"

#include <xsimd/xsimd.hpp>

#include <cmath>
#include <cstddef>
#include <limits>

namespace {

template <class A> using Floats = xsimd::batch<float, A>;
template <class A> using Doubles = xsimd::batch<double, A>;
template <class A> using Indices = xsimd::batch<std::int32_t, A>;
template <class A> using FloatMask = xsimd::batch_bool<float, A>;
template <class A> using IndexMask = xsimd::batch_bool<std::int32_t, A>;

// One colour per lane; alpha never takes part in a stage.
template <class A> struct Colours
{
    Floats<A> r;
    Floats<A> g;
    Floats<A> b;
};

// The scalar kernel's clamp, with the same answer for NaN (0): the compares
// are written the same way, so an unordered lane takes the same branch.
template <class A> Floats<A> clampUnit(Floats<A> v)
{
    const Floats<A> nonNegative = xsimd::select(v > Floats<A>(0.0f), v, Floats<A>(0.0f));
    return xsimd::select(nonNegative < Floats<A>(1.0f), nonNegative, Floats<A>(1.0f));
}

// The scalar kernel's fmaxOf lane by lane: a NaN operand, quiet or
// signalling, yields the other one. (The vector library's != is an ordered
// compare, false for NaN, unlike C++'s.)
template <class A> Floats<A> fmaxOf(Floats<A> a, Floats<A> b)
{
    const Floats<A> larger = xsimd::select(a > b, a, b);
    return xsimd::select(xsimd::isnan(a), b, xsimd::select(xsimd::isnan(b), a, larger));
}

// The same lanes as a mask over the 32-bit lattice offsets.
template <class A> IndexMask<A> asIndexMask(FloatMask<A> mask)
{
    return xsimd::bitwise_cast<Indices<A>>(xsimd::bitwise_cast<A>(mask)) != Indices<A>(0);
}

template <class A> Colours<A> applyMatrix(const ColourMatrix& matrix, const Colours<A>& c)
{
    const auto row = [&](int i) { return matrix.m[i][0] * c.r + matrix.m[i][1] * c.g + matrix.m[i][2] * c.b; };
    return {row(0), row(1), row(2)};
}

// x·wx + y·wy, in the scalar kernel's order.
template <class A> Colours<A> blend(const Colours<A>& x, float wx, const Colours<A>& y, float wy)
{
    return {x.r * wx + y.r * wy, x.g * wx + y.g * wy, x.b * wx + y.b * wy};
}

template <class A> Colours<A> select(FloatMask<A> mask, const Colours<A>& x, const Colours<A>& y)
{
    return {xsimd::select(mask, x.r, y.r), xsimd::select(mask, x.g, y.g), xsimd::select(mask, x.b, y.b)};
}

// Two double registers (the lanes of v, lower ones first) rounded to floats
// as the scalar kernel rounds its own double result of the same function,
// exact. The vector library's double results lie within about 2^-45 of the
// true value (relative; the kernel's arguments stay where a float result is
// finite), libm's within about 2^-51, so their floats differ only where the
// value lies within a hair of halfway between two floats, and every square
// of a float lies exactly there. Lanes within 2^-40 of such a point, rare
// but for such ties, are worked out again by exact; nowhere else can the two
// differ.
template <class A, class Exact> Floats<A> roundedAs(Exact exact, Floats<A> v, Doubles<A> lower, Doubles<A> upper)
{
    constexpr double kSlack = 0x1p-40;
    const Floats<A> rounded = narrow<A>(lower, upper);
    const Floats<A> above = narrow<A>(lower * (1.0 + kSlack), upper * (1.0 + kSlack));
    const Floats<A> below = narrow<A>(lower * (1.0 - kSlack), upper * (1.0 - kSlack));
    // Ordered compares: a NaN lane is NaN on both paths.
    const FloatMask<A> nearHalfway = (above < below) | (above > below);
    if (!xsimd::any(nearHalfway))
        return rounded;
    constexpr std::size_t kLanes = Floats<A>::size;
    alignas(A::alignment()) float in[kLanes];
    alignas(A::alignment()) float out[kLanes];
    bool redo[kLanes];
    v.store_aligned(in);
    rounded.store_aligned(out);
    nearHalfway.store_unaligned(redo);
    for (std::size_t i = 0; i < kLanes; ++i)
        if (redo[i])
            out[i] = exact(in[i]);
    return Floats<A>::load_aligned(out);
}

// f applied to every lane in double precision and rounded to float as
// exact, the scalar kernel's function, rounds it. (The vector library's float
// functions lose several units in the last place where the exponent is
// large.)
template <class A, class F, class Exact> Floats<A> inDouble(F f, Exact exact, Floats<A> v)
{
    return roundedAs<A>(exact, v, f(widenHalf<A>(v, 0)), f(widenHalf<A>(v, 1)));
}

// x limited to ±limit, NaN read as 0, for the vector library's exponentials:
// they convert their argument to an integer on the way, which overflows far
// beyond the range where their result is 0 or infinite anyway. The callers
// replace the lanes whose argument is NaN.
template <class A> Doubles<A> boundedExponent(Doubles<A> x, double limit)
{
    const Doubles<A> known = xsimd::select(xsimd::isnan(x), Doubles<A>(0.0), x);
    return xsimd::min(xsimd::max(known, Doubles<A>(-limit)), Doubles<A>(limit));
}

// roundedPower(base, exponent) lane by lane for base ≥ 0, infinity and NaN
// included: computed in double and rounded once.
template <class A> Floats<A> power(Floats<A> base, double exponent)
{
    const Floats<A> one(1.0f);
    if (exponent == 0.0)
        return one;
    if (std::isnan(exponent))
        return xsimd::select(base == one, one, Floats<A>(std::numeric_limits<float>::quiet_NaN()));
    const DoubleHalves<A> logs = logarithm<A>(base);
    const auto exp = [exponent](Doubles<A> log) { return xsimd::exp(boundedExponent<A>(exponent * log, 800.0)); };
    const Floats<A> finite = roundedAs<A>([exponent](float b) { return roundedPower(b, exponent); }, base,
                                          exp(logs.lower), exp(logs.upper));
    const float atZero = exponent > 0.0 ? 0.0f : std::numeric_limits<float>::infinity();
    const float atInfinity = exponent > 0.0 ? std::numeric_limits<float>::infinity() : 0.0f;
    const Floats<A> special = xsimd::select(base == Floats<A>(0.0f), Floats<A>(atZero),
                                            xsimd::select(xsimd::isnan(base), base, Floats<A>(atInfinity)));
    const Floats<A> result = xsimd::select(base == Floats<A>(0.0f) || !xsimd::isfinite(base), special, finite);
    // pow(1, y) is 1 for every y.
    return xsimd::select(base == one, one, result);
}

} // namespace
