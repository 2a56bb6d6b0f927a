#pragma once

// Moving values between memory and the batched kernel's registers without a
// round trip through memory: whole registers from and to groups of four
// lanes, and floats to doubles and back. (A register stored in pieces and
// loaded whole, or the reverse, stalls until the stores retire.) Internal
// linkage, like everything the batched kernel's instruction-set units
// include.

#include <immintrin.h>

#include <xsimd/xsimd.hpp>

#include <type_traits>

namespace {

template <class A> inline constexpr bool kIsAvx512 = std::is_base_of_v<xsimd::avx512f, A>;
template <class A> inline constexpr bool kIsAvx2 = std::is_base_of_v<xsimd::avx2, A>;

// Four RGBA pixels to four channel registers of four lanes, and back.
void transposeFour(__m128 (&v)[4])
{
    _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
}

// One register of floats from its groups of four lanes, lowest first.
template <class A> xsimd::batch<float, A> fromQuarters(const __m128* quarters)
{
    if constexpr (kIsAvx512<A>) {
        __m512 v = _mm512_castps128_ps512(quarters[0]);
        v = _mm512_insertf32x4(v, quarters[1], 1);
        v = _mm512_insertf32x4(v, quarters[2], 2);
        return _mm512_insertf32x4(v, quarters[3], 3);
    } else if constexpr (kIsAvx2<A>) {
        return _mm256_set_m128(quarters[1], quarters[0]);
    } else {
        return quarters[0];
    }
}

template <class A> void toQuarters(xsimd::batch<float, A> v, __m128* quarters)
{
    if constexpr (kIsAvx512<A>) {
        quarters[0] = _mm512_castps512_ps128(v);
        quarters[1] = _mm512_extractf32x4_ps(v, 1);
        quarters[2] = _mm512_extractf32x4_ps(v, 2);
        quarters[3] = _mm512_extractf32x4_ps(v, 3);
    } else if constexpr (kIsAvx2<A>) {
        quarters[0] = _mm256_castps256_ps128(v);
        quarters[1] = _mm256_extractf128_ps(v, 1);
    } else {
        quarters[0] = v;
    }
}

// The lower (half 0) or upper (half 1) lanes of a float register as doubles.
template <class A> xsimd::batch<double, A> widenHalf(xsimd::batch<float, A> v, int half)
{
    if constexpr (kIsAvx512<A>) {
        const __m256d upper = _mm512_extractf64x4_pd(_mm512_castps_pd(v), 1);
        return _mm512_cvtps_pd(half == 0 ? _mm512_castps512_ps256(v) : _mm256_castpd_ps(upper));
    } else if constexpr (kIsAvx2<A>) {
        return _mm256_cvtps_pd(half == 0 ? _mm256_castps256_ps128(v) : _mm256_extractf128_ps(v, 1));
    } else {
        const __m128 f = v;
        return _mm_cvtps_pd(half == 0 ? f : _mm_movehl_ps(f, f));
    }
}

// Two double registers rounded to floats, lower lanes first.
template <class A> xsimd::batch<float, A> narrow(xsimd::batch<double, A> lower, xsimd::batch<double, A> upper)
{
    if constexpr (kIsAvx512<A>) {
        return _mm512_insertf32x8(_mm512_castps256_ps512(_mm512_cvtpd_ps(lower)), _mm512_cvtpd_ps(upper), 1);
    } else if constexpr (kIsAvx2<A>) {
        return _mm256_set_m128(_mm256_cvtpd_ps(upper), _mm256_cvtpd_ps(lower));
    } else {
        return _mm_movelh_ps(_mm_cvtpd_ps(lower), _mm_cvtpd_ps(upper));
    }
}

} // namespace
