/*
 * Input modes 1 and 2 encode ACEScg or ACES 2065-1 into LogC3. Output modes 1 and 2 decode back to
 * those spaces. Any other mode samples an optional 3D LUT, or passes colours through when its size
 * is 0.
 */
#pragma once

// The input and output transforms of the batched kernel: the LogC3 curve,
// the ACES gamut compression and primaries, lane by lane as in ArriLogC3.cpp,
// AcesGamutCompress.cpp and AcesPrimaries.cpp. Internal linkage, like
// everything the batched kernel's instruction-set units include.

#include "sources/AcesGamutCompress.h"
#include "sources/AcesPrimaries.h"
#include "sources/ArriLogC3.h"
#include "sources/BatchLutSampling.h"
#include "sources/BatchMath.h"
#include "sources/PixelKernel.h"
#include "sources/RenderParams.h"

namespace {

template <class A> Floats<A> logC3Encode(Floats<A> x)
{
    using namespace logC3;
    // inDouble is given both the lane-wise double curve and the scalar function of the same curve.
    return inDouble(
        [](Doubles<A> v) {
            return xsimd::select(v > Doubles<A>(kCut), kC * xsimd::log10(kA * v + kB) + kD, kE * v + kF);
        },
        [](float v) { return ::logC3Encode(v); }, x);
}

template <class A> Floats<A> logC3Decode(Floats<A> y)
{
    using namespace logC3;
    return inDouble(
        [](Doubles<A> v) {
            // exp10 runs on every lane, even those that select then discards, so its exponent is
            // bounded first.
            const Doubles<A> power = xsimd::exp10(boundedExponent<A>((v - kD) / kC, 400.0));
            return xsimd::select(v > Doubles<A>(kEncodedCut), (power - kB) / kA, (v - kF) / kE);
        },
        [](float v) { return ::logC3Decode(v); }, y);
}

// c_compress of every lane's distance along one channel.
template <class A> Floats<A> compressDistance(Floats<A> dist, int channel, const KernelConstants& constants)
{
    const float thr = kGamutCompressionThreshold[channel];
    const float pwr = kGamutCompressionPower;
    // The scale depends only on limit, threshold and power, so it comes precomputed per channel.
    const float scl = constants.gamutCompressionScale[channel];
    // Colours inside the gamut, most of them, need no powers.
    const FloatMask<A> inside = dist < Floats<A>(thr);
    // Skips both powers when no lane passes the threshold.
    if (xsimd::all(inside))
        return dist;
    const Floats<A> nd = (dist - thr) / scl;
    // thr + scl·nd/(1+nd^pwr)^(1/pwr): dist = thr gives nd = 0 and returns thr unchanged.
    const Floats<A> root = power<A>(power<A>(nd, pwr) + 1.0f, 1.0f / pwr);
    return xsimd::select(inside, dist, thr + scl * nd / root);
}

template <class A> Colours<A> gamutCompress(const Colours<A>& c, const KernelConstants& constants)
{
    // The achromatic value is the largest channel. For (1, 0.5, −0.2) the distances are 0, 0.5 and
    // 1.2. Only blue's 1.2 passes its 0.880 threshold.
    const Floats<A> ach = fmaxOf(c.r, fmaxOf(c.g, c.b));
    const Floats<A> absAch = xsimd::abs(ach);
    const auto channel = [&](Floats<A> v, int i) {
        const Floats<A> distance = (ach - v) / absAch;
        // Lanes whose largest channel is 0 come out as 0, and select drops their 0/0 distances.
        return xsimd::select(ach == Floats<A>(0.0f), Floats<A>(0.0f),
                             ach - compressDistance<A>(distance, i, constants) * absAch);
    };
    return {channel(c.r, 0), channel(c.g, 1), channel(c.b, 2)};
}

template <class A> Colours<A> acescgToLogC3(const Colours<A>& c, const KernelConstants& constants)
{
    // Compression is done in AP1, before the Wide Gamut 3 matrix. Colours carry no alpha.
    const Colours<A> wide = applyMatrix(kAp1ToAwg3, gamutCompress(c, constants));
    return {logC3Encode<A>(wide.r), logC3Encode<A>(wide.g), logC3Encode<A>(wide.b)};
}

template <class A> Colours<A> logC3ToAcescg(const Colours<A>& c)
{
    return applyMatrix(kAwg3ToAp1, Colours<A>{logC3Decode<A>(c.r), logC3Decode<A>(c.g), logC3Decode<A>(c.b)});
}

template <class A> Colours<A> inputTransform(const Colours<A>& c, const RenderParams& params,
                                             const KernelConstants& constants)
{
    switch (params.inputMode) {
    case 1:
        return acescgToLogC3(c, constants);
    case 2:
        // Mode 2 takes AP0 input and moves it to AP1 first.
        return acescgToLogC3(applyMatrix(kAp0ToAp1, c), constants);
    default:
        return params.idtLutDim != 0 ? lut3D(params.idtLut, params.idtLutDim, c) : c;
    }
}

template <class A> Colours<A> outputTransform(const Colours<A>& c, const RenderParams& params)
{
    switch (params.outputMode) {
    case 1:
        return logC3ToAcescg(c);
    case 2:
        // Mode 2 decodes to ACEScg, then converts to AP0.
        return applyMatrix(kAp1ToAp0, logC3ToAcescg(c));
    default:
        return params.outputLutDim != 0 ? lut3D(params.outputLut, params.outputLutDim, c) : c;
    }
}

} // namespace
