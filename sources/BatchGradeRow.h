#pragma once

// The stage chain of PixelKernel.cpp on one SIMD register of pixels at a
// time, in structure-of-arrays form, and the loop over a row. Each lane runs
// the scalar kernel's arithmetic in the same order, so every stage without a
// power or logarithm gives the same bits; those run in double precision
// (BatchMath.h). Internal linkage, like everything the batched kernel's
// instruction-set units include.

#include "sources/BatchColourTransforms.h"
#include "sources/BatchLutSampling.h"
#include "sources/BatchMath.h"
#include "sources/PixelKernel.h"
#include "sources/RenderParams.h"

#include <immintrin.h>

#include <algorithm>
#include <cstdint>

namespace {

// The columns of one row that a frame-sized overlay image covers.
struct OverlayRow
{
    const std::uint8_t* row = nullptr;
    std::int64_t end = 0;

    OverlayRow(const std::uint8_t* image, std::uint32_t size, int y, int width, bool noOverlay)
    {
        if (size == 0 || noOverlay || y < 0 || width <= 0)
            return;
        // Pixel x of row y is inside the image while its four bytes are.
        const std::int64_t first = static_cast<std::int64_t>(y) * width;
        const std::int64_t available = static_cast<std::int64_t>(size / 4) - first;
        end = available < width ? available : width;
        row = image + 4 * first;
    }

    // Whether the image covers one of the lanes columns from x on.
    bool covers(std::int64_t x, int lanes) const { return x < end && x + lanes > 0; }

    // The pixel's bytes, or null when the image does not cover column x.
    const std::uint8_t* pixel(std::int64_t x) const { return x >= 0 && x < end ? row + 4 * x : nullptr; }
};

// The scalar kernel's clampedPower: an exponent of 1 skips the power.
template <class A> Floats<A> clampedPower(Floats<A> v, float e)
{
    return e == 1.0f ? v : clampUnit<A>(powerOrZero<A>(v, e));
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
    const Floats<A> l = xsimd::select(luma > Floats<A>(0.0f), powerOrZero<A>(luma, 0.6770480871200562), Floats<A>(0.0f));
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

// Four RGBA pixels to four channel registers of four lanes, and back.
void transposeFour(__m128 (&v)[4])
{
    _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
}

// Up to one register of RGBA pixels split into channels, the graded colour,
// and the overlay images' colours with the lanes they cover (1) or not (0).
template <class A> struct PixelBlock
{
    static constexpr int kLanes = static_cast<int>(Floats<A>::size);
    alignas(A::alignment()) float channel[4][kLanes];
    alignas(A::alignment()) float result[3][kLanes];
    alignas(A::alignment()) float test[3][kLanes];
    alignas(A::alignment()) float tested[kLanes];
    alignas(A::alignment()) float guide[3][kLanes];
    alignas(A::alignment()) float guided[kLanes];
    int testedCount = 0;
    int guidedCount = 0;

    // The first lanes pixels of source; lanes past them hold 0.
    void load(const float* source, int lanes)
    {
        if (lanes == kLanes) {
            for (int group = 0; group < kLanes; group += 4) {
                __m128 v[4];
                for (int k = 0; k < 4; ++k)
                    v[k] = _mm_loadu_ps(source + 4 * (group + k));
                transposeFour(v);
                for (int k = 0; k < 4; ++k)
                    _mm_store_ps(channel[k] + group, v[k]);
            }
            return;
        }
        for (int i = 0; i < kLanes; ++i)
            for (int k = 0; k < 4; ++k)
                channel[k][i] = i < lanes ? source[4 * i + k] : 0.0f;
    }

    // The result's colour with the source's alpha as the first lanes pixels.
    void store(float* output, int lanes) const
    {
        if (lanes == kLanes) {
            for (int group = 0; group < kLanes; group += 4) {
                __m128 v[4] = {_mm_load_ps(result[0] + group), _mm_load_ps(result[1] + group),
                               _mm_load_ps(result[2] + group), _mm_load_ps(channel[3] + group)};
                transposeFour(v);
                for (int k = 0; k < 4; ++k)
                    _mm_storeu_ps(output + 4 * (group + k), v[k]);
            }
            return;
        }
        for (int i = 0; i < lanes; ++i) {
            for (int k = 0; k < 3; ++k)
                output[4 * i + k] = result[k][i];
            output[4 * i + 3] = channel[3][i];
        }
    }

    // Keeps an overlay pixel's colour for lane i.
    static void overlay(const std::uint8_t* pixel, float (&colour)[3][kLanes], float (&flags)[kLanes], int& count,
                        int i)
    {
        for (int k = 0; k < 3; ++k)
            colour[k][i] = pixel[k] / 255.0f;
        flags[i] = 1.0f;
        ++count;
    }

    // The overlay images' pixels for the first lanes lanes, the first at
    // frame column x. A guide pixel that is not transparent wins over the
    // test image, as in the scalar kernel.
    void findOverlays(std::int64_t x, int lanes, const OverlayRow& testRow, const OverlayRow& guideRow)
    {
        std::fill(&test[0][0], &test[0][0] + 3 * kLanes, 0.0f);
        std::fill(&guide[0][0], &guide[0][0] + 3 * kLanes, 0.0f);
        std::fill(tested, tested + kLanes, 0.0f);
        std::fill(guided, guided + kLanes, 0.0f);
        for (int i = 0; i < lanes; ++i) {
            const std::uint8_t* guidePixel = guideRow.pixel(x + i);
            if (guidePixel && guidePixel[3] != 0)
                overlay(guidePixel, guide, guided, guidedCount, i);
            else if (const std::uint8_t* testPixel = testRow.pixel(x + i))
                overlay(testPixel, test, tested, testedCount, i);
        }
    }

    // Lanes of the first three rows of values.
    static Colours<A> colours(const float (*values)[kLanes])
    {
        return {Floats<A>::load_aligned(values[0]), Floats<A>::load_aligned(values[1]),
                Floats<A>::load_aligned(values[2])};
    }

    static FloatMask<A> mask(const float (&flags)[kLanes]) { return Floats<A>::load_aligned(flags) != Floats<A>(0.0f); }
};

// Grades lanes (at most one register) pixels starting at frame column x.
template <class A> [[gnu::flatten]] void gradeBlock(const float* source, float* output, int lanes, const RenderParams& params,
                                   const KernelConstants& constants, std::int64_t x, const OverlayRow& testRow,
                                   const OverlayRow& guideRow)
{
    PixelBlock<A> block;
    block.load(source, lanes);
    const bool overlaid = testRow.covers(x, lanes) || guideRow.covers(x, lanes);
    if (overlaid)
        block.findOverlays(x, lanes, testRow, guideRow);
    // Lanes that an overlay replaces are not worked out for nothing when the
    // whole block is replaced.
    Colours<A> colour;
    if (!overlaid) {
        colour = grade(inputStages(block.colours(block.channel), params, constants), params, constants);
    } else if (block.guidedCount == lanes) {
        colour = block.colours(block.guide);
    } else {
        Colours<A> ungraded = block.colours(block.test);
        if (block.testedCount + block.guidedCount < lanes)
            ungraded = select(block.mask(block.tested), ungraded,
                              inputStages(block.colours(block.channel), params, constants));
        colour = select(block.mask(block.guided), block.colours(block.guide), grade(ungraded, params, constants));
    }
    colour.r.store_aligned(block.result[0]);
    colour.g.store_aligned(block.result[1]);
    colour.b.store_aligned(block.result[2]);
    block.store(output, lanes);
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
