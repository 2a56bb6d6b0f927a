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

// Up to one register of RGBA pixels split into channels (colour, then alpha),
// with the overlay images' colours where they cover a lane.
template <class A> struct PixelBlock
{
    static constexpr int kLanes = static_cast<int>(Floats<A>::size);
    alignas(A::alignment()) float channel[4][kLanes] = {};
    alignas(A::alignment()) float test[3][kLanes] = {};
    alignas(A::alignment()) float guide[3][kLanes] = {};
    alignas(A::alignment()) float tested[kLanes] = {};
    alignas(A::alignment()) float guided[kLanes] = {};
    int testedCount = 0;
    int guidedCount = 0;

    // Keeps an overlay pixel's colour for lane i.
    static void overlay(const std::uint8_t* pixel, float (&colour)[3][kLanes], float (&flags)[kLanes], int& count,
                        int i)
    {
        for (int k = 0; k < 3; ++k)
            colour[k][i] = pixel[k] / 255.0f;
        flags[i] = 1.0f;
        ++count;
    }

    // Lanes of the first three rows of values.
    static Colours<A> colours(const float (*values)[kLanes])
    {
        return {Floats<A>::load_aligned(values[0]), Floats<A>::load_aligned(values[1]),
                Floats<A>::load_aligned(values[2])};
    }
};

// Grades lanes (at most one register) pixels starting at frame column x.
template <class A> void gradeBlock(const float* source, float* output, int lanes, const RenderParams& params,
                                   const KernelConstants& constants, std::int64_t x, const OverlayRow& testRow,
                                   const OverlayRow& guideRow)
{
    PixelBlock<A> block;
    for (int i = 0; i < lanes; ++i) {
        for (int k = 0; k < 4; ++k)
            block.channel[k][i] = source[4 * i + k];
        const std::uint8_t* guide = guideRow.pixel(x + i);
        if (guide && guide[3] != 0)
            block.overlay(guide, block.guide, block.guided, block.guidedCount, i);
        else if (const std::uint8_t* test = testRow.pixel(x + i))
            block.overlay(test, block.test, block.tested, block.testedCount, i);
    }
    // Lanes that an overlay replaces are not worked out for nothing when the
    // whole block is replaced.
    if (block.guidedCount < lanes) {
        const Floats<A> zero(0.0f);
        Colours<A> ungraded = block.colours(block.test);
        if (block.testedCount + block.guidedCount < lanes) {
            const Colours<A> input = inputStages(block.colours(block.channel), params, constants);
            ungraded = select(Floats<A>::load_aligned(block.tested) != zero, ungraded, input);
        }
        const Colours<A> graded =
            select(Floats<A>::load_aligned(block.guided) != zero, block.colours(block.guide), grade(ungraded, params, constants));
        graded.r.store_aligned(block.guide[0]);
        graded.g.store_aligned(block.guide[1]);
        graded.b.store_aligned(block.guide[2]);
    }
    for (int i = 0; i < lanes; ++i) {
        for (int k = 0; k < 3; ++k)
            output[4 * i + k] = block.guide[k][i];
        output[4 * i + 3] = block.channel[3][i];
    }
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
