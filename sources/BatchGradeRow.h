#pragma once

// The stage chain of PixelKernel.cpp on one SIMD register of pixels at a
// time, in structure-of-arrays form, and the loop over a row. Each lane runs
// the scalar kernel's arithmetic in the same order, and its powers and
// logarithms, like the scalar kernel's, in double precision rounded once
// (BatchMath.h), so both give the same bits. Internal linkage, like
// everything the batched kernel's instruction-set units include.

#include "sources/BatchColourTransforms.h"
#include "sources/BatchLayout.h"
#include "sources/BatchLutSampling.h"
#include "sources/BatchMath.h"
#include "sources/OverlayRow.h"
#include "sources/PixelKernel.h"
#include "sources/RenderParams.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// The scalar kernel's clampedPower: an exponent of 1 skips the power.
template <class A> Floats<A> clampedPower(Floats<A> v, float e)
{
    return e == 1.0f ? v : clampUnit<A>(xsimd::select(v == Floats<A>(0.0f), Floats<A>(0.0f), power<A>(v, e)));
}

template <class A> Floats<A> invertedProduct(Floats<A> v, float factor)
{
    return 1.0f - (factor == 1.0f ? v : clampUnit<A>(v * factor));
}

template <class A> Floats<A> gradeChannel(Floats<A> v, int channel, const RenderParams& params,
                                          const KernelConstants& constants)
{
    v = v + params.printerLightsRGB[channel];
    v = clampUnit<A>((1.0f - v) * params.liftRGB[channel] + v);
    if (params.gainRGB[channel] != 1.0f)
        v = clampUnit<A>(v * params.gainRGB[channel]);
    v = clampedPower<A>(v, constants.gammaExponent[channel]);
    v = invertedProduct<A>(v, params.temperatureRGB[channel]);
    v = invertedProduct<A>(v, params.subtractiveRGB[channel]);
    return clampedPower<A>(v, constants.pushPullExponent);
}

template <class A> Colours<A> gamutLimit(const Colours<A>& c, const Colours<A>& kept, const float* table,
                                         std::uint32_t n, float amount)
{
    return blend(lut3D(table, n, c), 1.0f - amount, kept, amount);
}

template <class A> Colours<A> blendLut(const Colours<A>& c, const float* table, std::uint32_t n, float intensity)
{
    return blend(c, 1.0f - intensity, lut3D(table, n, c), intensity);
}

template <class A> Floats<A> crunchChannel(Floats<A> v, Floats<A> l, float amount)
{
    const Floats<A> twoV = v + v;
    return (v * v + l * twoV - twoV * v * l - v) * amount + v;
}

template <class A> Colours<A> crunch(const Colours<A>& c, float amount)
{
    const Floats<A> luma = kTnLumaRec709[0] * c.r + kTnLumaRec709[1] * c.g + kTnLumaRec709[2] * c.b;
    const Floats<A> l = xsimd::select(luma > Floats<A>(0.0f), power<A>(luma, 0.6770480871200562), Floats<A>(0.0f));
    return {crunchChannel<A>(c.r, l, amount), crunchChannel<A>(c.g, l, amount), crunchChannel<A>(c.b, l, amount)};
}

template <class A> Colours<A> contrastCurve(const Colours<A>& c, const RenderParams& params)
{
    const float* table = params.contrastLut;
    const std::uint32_t n = params.contrastLutDim;
    const Colours<A> curved = {lut1DCurve<A>(table, n, c.r, 0), lut1DCurve<A>(table, n, c.g, 1),
                               lut1DCurve<A>(table, n, c.b, 2)};
    return blend(c, 1.0f - params.contrastIntensity, curved, params.contrastIntensity);
}

template <class A> Colours<A> inputStages(const Colours<A>& pixel, const RenderParams& params,
                                          const KernelConstants& constants)
{
    Colours<A> c = pixel;
    if (params.gamutLutRDim != 0)
        c = gamutLimit(c, pixel, params.gamutLutR, params.gamutLutRDim, params.gamutAmount[0]);
    if (params.gamutLutGDim != 0)
        c = gamutLimit(c, c, params.gamutLutG, params.gamutLutGDim, params.gamutAmount[1]);
    if (params.gamutLutBDim != 0)
        c = gamutLimit(c, c, params.gamutLutB, params.gamutLutBDim, params.gamutAmount[2]);
    return inputTransform(c, params, constants);
}

// The stages from crunch to the global blend.
template <class A> Colours<A> grade(const Colours<A>& ungraded, const RenderParams& params,
                                    const KernelConstants& constants)
{
    Colours<A> c = ungraded;
    if (params.crunchAmount > 0.0f)
        c = crunch(c, params.crunchAmount);
    c = {gradeChannel<A>(c.r, 0, params, constants), gradeChannel<A>(c.g, 1, params, constants),
         gradeChannel<A>(c.b, 2, params, constants)};
    if (!constants.saturationIsIdentity)
        c = applyMatrix(constants.saturationMatrix, c);
    if (params.contrastLutDim != 0)
        c = contrastCurve(c, params);
    if (params.negativeLutDim != 0)
        c = blendLut(c, params.negativeLut, params.negativeLutDim, params.negativeIntensity);
    if (params.printLutDim != 0)
        c = blendLut(c, params.printLut, params.printLutDim, params.printIntensity);
    if (params.postProcessLutDim != 0)
        c = blendLut(c, params.postProcessLut, params.postProcessLutDim, params.postProcessIntensity);
    if (params.zonesLutDim != 0)
        c = lut3D(params.zonesLut, params.zonesLutDim, c);
    c = outputTransform(c, params);
    if (params.globalBlend != 1.0f)
        c = blend(c, params.globalBlend, outputTransform(ungraded, params), 1.0f - params.globalBlend);
    return c;
}

// Up to one register of RGBA float pixels and back: lanes past the count
// read as 0 and are not written.
template <class A> struct PixelBlock
{
    static constexpr int kLanes = static_cast<int>(Floats<A>::size);
    Colours<A> colour;
    Floats<A> alpha;

    PixelBlock(const float* source, int lanes)
    {
        if (lanes < kLanes) {
            float padded[4 * kLanes] = {};
            std::copy(source, source + 4 * lanes, padded);
            load(padded);
        } else {
            load(source);
        }
    }

    // The graded colour with the source's alpha.
    void store(const Colours<A>& graded, float* output, int lanes) const
    {
        if (lanes < kLanes) {
            float padded[4 * kLanes];
            storeAll(graded, padded);
            std::copy(padded, padded + 4 * lanes, output);
        } else {
            storeAll(graded, output);
        }
    }

private:
    void load(const float* source)
    {
        __m128 quarters[4][kLanes / 4];
        for (int group = 0; group < kLanes / 4; ++group) {
            __m128 v[4];
            for (int k = 0; k < 4; ++k)
                v[k] = _mm_loadu_ps(source + 4 * (4 * group + k));
            transposeFour(v);
            for (int k = 0; k < 4; ++k)
                quarters[k][group] = v[k];
        }
        colour = {fromQuarters<A>(quarters[0]), fromQuarters<A>(quarters[1]), fromQuarters<A>(quarters[2])};
        alpha = fromQuarters<A>(quarters[3]);
    }

    void storeAll(const Colours<A>& graded, float* output) const
    {
        __m128 quarters[4][kLanes / 4];
        toQuarters<A>(graded.r, quarters[0]);
        toQuarters<A>(graded.g, quarters[1]);
        toQuarters<A>(graded.b, quarters[2]);
        toQuarters<A>(alpha, quarters[3]);
        for (int group = 0; group < kLanes / 4; ++group) {
            __m128 v[4] = {quarters[0][group], quarters[1][group], quarters[2][group], quarters[3][group]};
            transposeFour(v);
            for (int k = 0; k < 4; ++k)
                _mm_storeu_ps(output + 4 * (4 * group + k), v[k]);
        }
    }
};

// An overlay image's colours for a block of lanes and the lanes it replaces.
template <class A> struct Overlay
{
    Colours<A> colour;
    FloatMask<A> covers;
};

// The overlay of the lanes pixels from frame column x on. The test image
// covers every pixel it holds; a guide pixel only where it is not
// transparent (byAlpha).
template <class A> Overlay<A> overlayOf(const OverlayRow& row, std::int64_t x, int lanes, bool byAlpha)
{
    constexpr int kLanes = PixelBlock<A>::kLanes;
    const Floats<A> zero(0.0f);
    if (!row.covers(x, lanes))
        return {{zero, zero, zero}, FloatMask<A>(false)};
    // Bytes as floats, colour then alpha or the lane's being inside the image.
    __m128 quarters[4][kLanes / 4];
    const bool whole = lanes == kLanes && row.pixel(x) && row.pixel(x + kLanes - 1);
    if (whole) {
        const std::uint8_t* bytes = row.pixel(x);
        for (int group = 0; group < kLanes / 4; ++group) {
            __m128 v[4];
            for (int k = 0; k < 4; ++k) {
                std::int32_t word;
                std::memcpy(&word, bytes + 4 * (4 * group + k), sizeof word);
                v[k] = _mm_cvtepi32_ps(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(word)));
            }
            transposeFour(v);
            for (int k = 0; k < 4; ++k)
                quarters[k][group] = v[k];
        }
    } else {
        alignas(A::alignment()) float values[4][kLanes] = {};
        for (int i = 0; i < lanes; ++i)
            if (const std::uint8_t* pixel = row.pixel(x + i))
                for (int k = 0; k < 4; ++k)
                    values[k][i] = k < 3 || byAlpha ? pixel[k] : 1.0f;
        for (int k = 0; k < 4; ++k)
            for (int group = 0; group < kLanes / 4; ++group)
                quarters[k][group] = _mm_load_ps(values[k] + 4 * group);
    }
    const Floats<A> cover = fromQuarters<A>(quarters[3]);
    return {{fromQuarters<A>(quarters[0]) / 255.0f, fromQuarters<A>(quarters[1]) / 255.0f,
             fromQuarters<A>(quarters[2]) / 255.0f},
            whole && !byAlpha ? FloatMask<A>(true) : cover != zero};
}

// Grades lanes (at most one register) pixels starting at frame column x.
template <class A> void gradeBlock(const float* source, float* output, int lanes, const RenderParams& params,
                                   const KernelConstants& constants, std::int64_t x, const OverlayRow& testRow,
                                   const OverlayRow& guideRow)
{
    const PixelBlock<A> block(source, lanes);
    const Overlay<A> guide = overlayOf<A>(guideRow, x, lanes, true);
    // Lanes that an overlay replaces are not worked out for nothing when the
    // whole block is replaced.
    if (xsimd::all(guide.covers)) {
        block.store(guide.colour, output, lanes);
        return;
    }
    const Overlay<A> test = overlayOf<A>(testRow, x, lanes, false);
    Colours<A> ungraded = test.colour;
    if (!xsimd::all(test.covers | guide.covers)) {
        const Colours<A> input = inputStages(block.colour, params, constants);
        ungraded = xsimd::any(test.covers) ? select(test.covers, test.colour, input) : input;
    }
    const Colours<A> graded = grade(ungraded, params, constants);
    block.store(xsimd::any(guide.covers) ? select(guide.covers, guide.colour, graded) : graded, output, lanes);
}

// gradeRow's contract, one register of pixels at a time.
template <class A> void gradeRowBatched(const float* source, float* output, int count, const RenderParams& params,
                                        const KernelConstants& constants, int x, int y, int width, bool noOverlay)
{
    const OverlayRow testRow(params.testImage, params.testImageSize, y, width, noOverlay);
    const OverlayRow guideRow(params.guideImage, params.guideImageSize, y, width, noOverlay);
    constexpr int lanes = PixelBlock<A>::kLanes;
    for (int i = 0; i < count; i += lanes)
        gradeBlock<A>(source + 4 * i, output + 4 * i, count - i < lanes ? count - i : lanes, params, constants,
                      static_cast<std::int64_t>(x) + i, testRow, guideRow);
}

} // namespace
