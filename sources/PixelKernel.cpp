#include "sources/PixelKernel.h"

#include "Util/Assert.h"
#include "shared/LutLimits.h"
#include "sources/AcesGamutCompress.h"
#include "sources/ArriLogC3.h"
#include "sources/AcesPrimaries.h"
#include "sources/ColourMatrix.h"
#include "sources/KernelMath.h"
#include "sources/LutSampling.h"
#include "sources/OverlayRow.h"
#include "sources/RoundedPower.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace {

// Exponent of a gamma-like control; 0 stands for the steepest curve rather
// than a division by zero.
float inverseExponent(float control)
{
    return control == 0.0f ? 100.0f : 1.0f / control;
}

// Raises v (already in 0..1) to e, keeping 0 at 0 whatever the exponent,
// then clamps. An exponent of 1, the neutral control, skips the power: it
// returns every value of 0..1 unchanged, so the result is identical.
float clampedPower(float v, float e)
{
    if (e == 1.0f)
        return v;
    return clampUnit(v == 0.0f ? 0.0f : roundedPower(v, e));
}

// 1 − clamp(v · factor): temperature and the subtractive factors both work
// on the inverted value, and the second inversion restores the orientation.
// v already lies in 0..1, where a factor of 1 and the clamp change nothing.
float invertedProduct(float v, float factor)
{
    return 1.0f - (factor == 1.0f ? v : clampUnit(v * factor));
}

// The per-channel stages from printer lights to push/pull on one channel.
float gradeChannel(float v, int channel, const RenderParams& params, const KernelConstants& constants)
{
    v = v + params.printerLightsRGB[channel];
    v = clampUnit((1.0f - v) * params.liftRGB[channel] + v);
    // After the lift's clamp a gain of 1 changes nothing.
    if (params.gainRGB[channel] != 1.0f)
        v = clampUnit(v * params.gainRGB[channel]);
    v = clampedPower(v, constants.gammaExponent[channel]);
    v = invertedProduct(v, params.temperatureRGB[channel]);
    v = invertedProduct(v, params.subtractiveRGB[channel]);
    return clampedPower(v, constants.pushPullExponent);
}

rgba pixelColour(const std::uint8_t* pixel, float alpha)
{
    return {pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, alpha};
}

rgba inputTransform(rgba c, const RenderParams& params)
{
    switch (params.inputMode) {
    case 1:
        return acescg_to_logc3(c);
    case 2:
        return aces2065_to_logc3(c);
    default:
        return params.idtLutDim != 0 ? lut3D(params.idtLut, params.idtLutDim, c) : c;
    }
}

rgba outputTransform(rgba c, const RenderParams& params)
{
    switch (params.outputMode) {
    case 1:
        return logc3_to_acescg(c);
    case 2:
        return logc3_to_aces2065(c);
    default:
        return params.outputLutDim != 0 ? lut3D(params.outputLut, params.outputLutDim, c) : c;
    }
}

// The gamut-limit LUT's output at c, weighed against `kept` by `amount`
// (1 leaves `kept` alone).
rgba gamutLimit(rgba c, rgba kept, const float* table, std::uint32_t n, float amount)
{
    return blend(lut3D(table, n, c), 1.0f - amount, kept, amount);
}

// Blends a LUT's output into c with weight `intensity`.
rgba blendLut(rgba c, const float* table, std::uint32_t n, float intensity)
{
    return blend(c, 1.0f - intensity, lut3D(table, n, c), intensity);
}

float crunchChannel(float v, float l, float amount)
{
    const float twoV = v + v;
    return (v * v + l * twoV - twoV * v * l - v) * amount + v;
}

// Pushes each channel away from or towards the luma curve; negative
// scene-linear luma counts as 0, whose power is defined.
rgba crunch(rgba c, float amount)
{
    const float luma = kTnLumaRec709[0] * c.r + kTnLumaRec709[1] * c.g + kTnLumaRec709[2] * c.b;
    const float l = roundedPower(luma > 0.0f ? luma : 0.0f, 0.6770480871200562);
    return {crunchChannel(c.r, l, amount), crunchChannel(c.g, l, amount), crunchChannel(c.b, l, amount), c.a};
}

rgba contrastCurve(rgba c, const RenderParams& params)
{
    const float* table = params.contrastLut;
    const std::uint32_t n = params.contrastLutDim;
    const rgba curved = {lut1DCurve(table, n, c.r, 0), lut1DCurve(table, n, c.g, 1), lut1DCurve(table, n, c.b, 2), c.a};
    return blend(c, 1.0f - params.contrastIntensity, curved, params.contrastIntensity);
}

// The gamut limits and the input transform: the colour the grade starts
// from when no test image covers the pixel.
rgba inputStages(rgba pixel, const RenderParams& params)
{
    rgba c = pixel;
    // The red limit weighs against the incoming pixel, the others against
    // the colour the previous limit left.
    if (params.gamutLutRDim != 0)
        c = gamutLimit(c, pixel, params.gamutLutR, params.gamutLutRDim, params.gamutAmount[0]);
    if (params.gamutLutGDim != 0)
        c = gamutLimit(c, c, params.gamutLutG, params.gamutLutGDim, params.gamutAmount[1]);
    if (params.gamutLutBDim != 0)
        c = gamutLimit(c, c, params.gamutLutB, params.gamutLutBDim, params.gamutAmount[2]);
    return inputTransform(c, params);
}

bool isIdentity(const ColourMatrix& matrix)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (matrix.m[row][column] != (row == column ? 1.0f : 0.0f))
                return false;
    return true;
}

} // namespace

KernelConstants kernelConstants(const RenderParams& params)
{
    KernelConstants constants{};
    for (int i = 0; i < 3; ++i)
        constants.gammaExponent[i] = inverseExponent(params.gammaRGB[i]);
    constants.pushPullExponent = inverseExponent(params.pushPull);

    // V = 1 at saturation 0 makes the matrix the identity.
    const float s = params.saturation;
    const float v = roundedPower(s > 0.0f ? 2.51f : 80.0f, s);
    constants.saturationMatrix = {{
        {0.299f + 0.701f * v, 0.587f - 0.587f * v, 0.114f - 0.114f * v},
        {0.299f - 0.299f * v, 0.587f + 0.413f * v, 0.114f - 0.114f * v},
        {0.299f - 0.299f * v, 0.587f - 0.587f * v, 0.114f + 0.886f * v},
    }};
    constants.saturationIsIdentity = isIdentity(constants.saturationMatrix);
    // The same for every look, and processPixel asks for the constants on
    // every pixel: worked out once per process.
    static const std::array<float, 3> gamutScales = [] {
        std::array<float, 3> scales{};
        for (int i = 0; i < 3; ++i)
            scales[i] =
                compressionScale(kGamutCompressionLimit[i], kGamutCompressionThreshold[i], kGamutCompressionPower);
        return scales;
    }();
    std::copy(gamutScales.begin(), gamutScales.end(), constants.gamutCompressionScale);
    return constants;
}

bool kernelsTakeTables(const RenderParams& params)
{
    return params.contrastLutDim <= kMaxLut1DSize;
}

namespace {

// Writes an RGB colour and an alpha as one RGBA float pixel.
void storePixel(float* output, rgba colour, float alpha)
{
    output[0] = colour.r;
    output[1] = colour.g;
    output[2] = colour.b;
    output[3] = alpha;
}

// One RGBA float pixel through the stages, with the bytes the guide and the
// test image hold for it (null where they hold none). It reads and writes
// the pixel itself rather than taking and returning an rgba: such a result
// comes back in two registers, and storing those as one pixel stalls on
// every pixel.
void gradeInto(const float* source, float* output, const RenderParams& params, const KernelConstants& constants,
               const std::uint8_t* guide, const std::uint8_t* test)
{
    const rgba pixel = {source[0], source[1], source[2], source[3]};
    // A guide pixel that is not transparent replaces the colour whatever the
    // stages make of it, and a test image pixel replaces what the input
    // stages make of it; neither work is done for nothing. No stage reads
    // the alpha the colour carries, and the result takes the pixel's.
    if (guide && guide[3] != 0) {
        storePixel(output, pixelColour(guide, pixel.a), pixel.a);
        return;
    }
    const rgba ungraded = test ? pixelColour(test, pixel.a) : inputStages(pixel, params);

    rgba c = ungraded;
    if (params.crunchAmount > 0.0f)
        c = crunch(c, params.crunchAmount);
    c = {gradeChannel(c.r, 0, params, constants), gradeChannel(c.g, 1, params, constants),
         gradeChannel(c.b, 2, params, constants), c.a};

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
    // A blend of 1 keeps the graded colour alone: the ungraded one is not
    // transformed, which also keeps a non-finite source value (inf · 0) out
    // of a fully graded result.
    if (params.globalBlend != 1.0f)
        c = blend(c, params.globalBlend, outputTransform(ungraded, params), 1.0f - params.globalBlend);
    storePixel(output, c, pixel.a);
}

} // namespace

void gradeRow(const float* source, float* output, int count, const RenderParams& params,
              const KernelConstants& constants, int x, int y, int width, bool noOverlay)
{
    VEXA_ASSERT(kernelsTakeTables(params));
    const OverlayRow testRow(params.testImage, params.testImageSize, y, width, noOverlay);
    const OverlayRow guideRow(params.guideImage, params.guideImageSize, y, width, noOverlay);
    for (int i = 0; i < count; ++i) {
        const std::int64_t column = static_cast<std::int64_t>(x) + i;
        gradeInto(source + 4 * i, output + 4 * i, params, constants, guideRow.pixel(column), testRow.pixel(column));
    }
}

rgba gradePixel(rgba pixel, const RenderParams& params, const KernelConstants& constants, int x, int y, int width,
                bool noOverlay)
{
    const float source[4] = {pixel.r, pixel.g, pixel.b, pixel.a};
    float graded[4];
    gradeRow(source, graded, 1, params, constants, x, y, width, noOverlay);
    return {graded[0], graded[1], graded[2], graded[3]};
}

rgba processPixel(const rgba& pixel, const RenderParams& params, const int& x, const int& y, const int& width,
                  const int&, const Rational&, const Rational&, bool noOverlay)
{
    return gradePixel(pixel, params, kernelConstants(params), x, y, width, noOverlay);
}
