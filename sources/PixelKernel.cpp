#include "sources/PixelKernel.h"

#include "sources/ArriLogC3.h"
#include "sources/AcesPrimaries.h"
#include "sources/KernelMath.h"
#include "sources/LutSampling.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

// Exponent of a gamma-like control; 0 stands for the steepest curve rather
// than a division by zero.
float inverseExponent(float control)
{
    return control == 0.0f ? 100.0f : 1.0f / control;
}

// Raises v to e, keeping 0 at 0 whatever the exponent, then clamps.
float clampedPower(float v, float e)
{
    return clampUnit(v == 0.0f ? 0.0f : std::pow(v, e));
}

// The per-channel operation of one stage with three per-channel factors.
template <typename Operation> rgba perChannel(rgba c, const float (&factors)[3], Operation operation)
{
    return {operation(c.r, factors[0]), operation(c.g, factors[1]), operation(c.b, factors[2]), c.a};
}

// The RGBA bytes of pixel (x, y) of a frame-sized image, or null when that
// pixel lies outside the image's bytes.
const std::uint8_t* imagePixel(const std::uint8_t* image, std::uint32_t size, int x, int y, int width)
{
    if (x < 0 || y < 0 || x >= width)
        return nullptr;
    const std::uint64_t offset = 4 * (static_cast<std::uint64_t>(y) * static_cast<std::uint64_t>(width) + x);
    if (offset + 4 > size)
        return nullptr;
    return image + offset;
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

// Blends a LUT's output into c with weight `intensity`.
rgba blendLut(rgba c, const float* table, std::uint32_t n, float intensity)
{
    return blend(c, 1.0f - intensity, lut3D(table, n, c), intensity);
}

// Pushes each channel away from or towards the luma curve; negative
// scene-linear luma counts as 0, whose power is defined.
rgba crunch(rgba c, float amount)
{
    const float luma = kTnLumaRec709[0] * c.r + kTnLumaRec709[1] * c.g + kTnLumaRec709[2] * c.b;
    const auto l = static_cast<float>(std::pow(static_cast<double>(luma > 0.0f ? luma : 0.0f), 0.6770480871200562));
    const auto channel = [&](float v) {
        const float twoV = v + v;
        return (v * v + l * twoV - twoV * v * l - v) * amount + v;
    };
    return {channel(c.r), channel(c.g), channel(c.b), c.a};
}

rgba contrastCurve(rgba c, const RenderParams& params)
{
    const float* table = params.contrastLut;
    const std::uint32_t n = params.contrastLutDim;
    const rgba curved = {lut1DCurve(table, n, c.r, 0), lut1DCurve(table, n, c.g, 1), lut1DCurve(table, n, c.b, 2), c.a};
    return blend(c, 1.0f - params.contrastIntensity, curved, params.contrastIntensity);
}

} // namespace

KernelConstants kernelConstants(const RenderParams& params)
{
    KernelConstants constants{};
    for (int i = 0; i < 3; ++i)
        constants.gammaExponent[i] = inverseExponent(params.gammaRGB[i]);
    constants.pushPullExponent = inverseExponent(params.pushPull);

    const float s = params.saturation;
    const auto v = static_cast<float>(std::pow(static_cast<double>(s > 0.0f ? 2.51f : 80.0f), static_cast<double>(s)));
    constants.saturationMatrix[0][0] = 0.299f + 0.701f * v;
    constants.saturationMatrix[0][1] = 0.587f - 0.587f * v;
    constants.saturationMatrix[0][2] = 0.114f - 0.114f * v;
    constants.saturationMatrix[1][0] = 0.299f - 0.299f * v;
    constants.saturationMatrix[1][1] = 0.587f + 0.413f * v;
    constants.saturationMatrix[1][2] = 0.114f - 0.114f * v;
    constants.saturationMatrix[2][0] = 0.299f - 0.299f * v;
    constants.saturationMatrix[2][1] = 0.587f - 0.587f * v;
    constants.saturationMatrix[2][2] = 0.114f + 0.886f * v;
    return constants;
}

rgba gradePixel(rgba pixel, const RenderParams& params, const KernelConstants& constants, int x, int y, int width,
                bool noOverlay)
{
    rgba c = pixel;
    if (params.gamutLutRDim != 0) {
        const float a = params.gamutAmount[0];
        c = blend(lut3D(params.gamutLutR, params.gamutLutRDim, c), 1.0f - a, pixel, a);
    }
    if (params.gamutLutGDim != 0) {
        const float a = params.gamutAmount[1];
        c = blend(lut3D(params.gamutLutG, params.gamutLutGDim, c), 1.0f - a, c, a);
    }
    if (params.gamutLutBDim != 0) {
        const float a = params.gamutAmount[2];
        c = blend(lut3D(params.gamutLutB, params.gamutLutBDim, c), 1.0f - a, c, a);
    }
    c = inputTransform(c, params);
    if (params.testImageSize != 0 && !noOverlay) {
        if (const std::uint8_t* test = imagePixel(params.testImage, params.testImageSize, x, y, width))
            c = pixelColour(test, c.a);
    }
    rgba ungraded = c;

    if (params.crunchAmount > 0.0f)
        c = crunch(c, params.crunchAmount);
    c = perChannel(c, params.printerLightsRGB, [](float v, float light) { return v + light; });
    c = perChannel(c, params.liftRGB, [](float v, float lift) { return clampUnit((1.0f - v) * lift + v); });
    c = perChannel(c, params.gainRGB, [](float v, float gain) { return clampUnit(v * gain); });
    c = perChannel(c, constants.gammaExponent, clampedPower);
    // Temperature and the subtractive factors both work on the inverted
    // colour; the second inversion restores the orientation.
    const auto invertedProduct = [](float v, float factor) { return 1.0f - clampUnit(v * factor); };
    c = perChannel(c, params.temperatureRGB, invertedProduct);
    c = perChannel(c, params.subtractiveRGB, invertedProduct);
    const float pushPull = constants.pushPullExponent;
    c = {clampedPower(c.r, pushPull), clampedPower(c.g, pushPull), clampedPower(c.b, pushPull), c.a};

    const auto& m = constants.saturationMatrix;
    c = {m[0][0] * c.r + m[0][1] * c.g + m[0][2] * c.b, m[1][0] * c.r + m[1][1] * c.g + m[1][2] * c.b,
         m[2][0] * c.r + m[2][1] * c.g + m[2][2] * c.b, c.a};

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
    ungraded = outputTransform(ungraded, params);
    c = blend(c, params.globalBlend, ungraded, 1.0f - params.globalBlend);

    if (params.guideImageSize != 0 && !noOverlay) {
        const std::uint8_t* guide = imagePixel(params.guideImage, params.guideImageSize, x, y, width);
        if (guide && guide[3] != 0)
            c = pixelColour(guide, c.a);
    }
    return {c.r, c.g, c.b, pixel.a};
}

rgba processPixel(const rgba& pixel, const RenderParams& params, const int& x, const int& y, const int& width,
                  const int&, const Rational&, const Rational&, bool noOverlay)
{
    return gradePixel(pixel, params, kernelConstants(params), x, y, width, noOverlay);
}
