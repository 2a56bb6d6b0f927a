#pragma once

// The natural logarithm of float lanes in double precision, for the batched
// kernel's powers. The vector library's double log covers every double,
// subnormals and all, in about 120 instructions per register; a float lane
// can be split into exponent and mantissa on the float register, after which
// the mantissa's logarithm takes a division and seven multiply-adds (the
// classic fdlibm reduction and polynomial, within 1 ulp of double). Internal
// linkage, like everything the batched kernel's instruction-set units
// include.

#include "sources/BatchLayout.h"

#include <xsimd/xsimd.hpp>

#include <cstdint>

namespace {

template <class A> struct DoubleHalves
{
    xsimd::batch<double, A> lower;
    xsimd::batch<double, A> upper;
};

// log(m) + k·log(2), for the mantissa m in [√½, √2) and the exponent k.
template <class A> xsimd::batch<double, A> logarithmOfParts(xsimd::batch<double, A> m, xsimd::batch<double, A> k)
{
    using Doubles = xsimd::batch<double, A>;
    constexpr double kLn2High = 6.93147180369123816490e-01;
    constexpr double kLn2Low = 1.90821492927058770002e-10;
    constexpr double kLg[7] = {6.666666666666735130e-01, 3.999999999940941908e-01, 2.857142874366239149e-01,
                               2.222219843214978396e-01, 1.818357216161805012e-01, 1.531383769920937332e-01,
                               1.479819860511658591e-01};
    const Doubles f = m - 1.0;
    const Doubles s = f / (2.0 + f);
    const Doubles z = s * s;
    const Doubles w = z * z;
    const Doubles evenTerms = w * (kLg[1] + w * (kLg[3] + w * kLg[5]));
    const Doubles oddTerms = z * (kLg[0] + w * (kLg[2] + w * (kLg[4] + w * kLg[6])));
    const Doubles halfSquare = 0.5 * f * f;
    return k * kLn2High - ((halfSquare - (s * (halfSquare + (oddTerms + evenTerms)) + k * kLn2Low)) - f);
}

// log(v) of positive finite lanes; other lanes give values of no meaning.
template <class A> DoubleHalves<A> logarithm(xsimd::batch<float, A> v)
{
    using Floats = xsimd::batch<float, A>;
    using Indices = xsimd::batch<std::int32_t, A>;
    // Subnormals first become normal: 2^24 times larger, 24 off the exponent.
    const auto subnormal = v < Floats(0x1p-126f);
    const Floats normal = xsimd::select(subnormal, v * 0x1p24f, v);
    // Measured from √½, the mantissa lands in [√½, √2) and the exponent
    // rounds to nearest, which keeps the polynomial's argument small.
    constexpr std::int32_t kSqrtHalfBits = 0x3F3504F3;
    const Indices fromSqrtHalf = xsimd::bitwise_cast<Indices>(normal) - kSqrtHalfBits;
    const Floats mantissa = xsimd::bitwise_cast<Floats>((fromSqrtHalf & 0x7FFFFF) + kSqrtHalfBits);
    const Floats exponent =
        xsimd::batch_cast<float>(fromSqrtHalf >> 23) - xsimd::select(subnormal, Floats(24.0f), Floats(0.0f));
    return {logarithmOfParts<A>(widenHalf<A>(mantissa, 0), widenHalf<A>(exponent, 0)),
            logarithmOfParts<A>(widenHalf<A>(mantissa, 1), widenHalf<A>(exponent, 1))};
}

} // namespace
