#pragma once

#include <cstdint>
#include <type_traits>

// One frame's look reduced to what the per-pixel kernel reads. A plain,
// copyable value: the tables and images are borrowed from process-wide caches
// that outlive every block, so copies never own or free anything.
//
// A stage is off when its size field is 0; the kernels test the size alone,
// never the pointer. 3D tables hold 3·N³ floats (red index fastest, then
// green, then blue), the 1D contrast table 3·N floats, and both images are
// frame-sized RGBA 8-bit with pixel (x, y) at byte 4·(y·width + x).
struct RenderParams
{
    float liftRGB[3];
    float gammaRGB[3];
    float gamutAmount[3];
    float gainRGB[3];
    float temperatureRGB[3];
    float saturation;
    float printerLightsRGB[3];
    float pushPull;
    float subtractiveRGB[3];
    float crunchAmount;
    float globalBlend;
    const std::uint8_t* guideImage;
    const float* idtLut;
    const float* contrastLut;
    const float* negativeLut;
    const float* printLut;
    const float* outputLut;
    const float* postProcessLut;
    const float* gamutLutR;
    const float* gamutLutG;
    const float* gamutLutB;
    const float* zonesLut;
    std::uint32_t idtLutDim;
    std::uint32_t contrastLutDim;
    std::uint32_t negativeLutDim;
    std::uint32_t printLutDim;
    std::uint32_t outputLutDim;
    std::uint32_t postProcessLutDim;
    std::uint32_t gamutLutRDim;
    std::uint32_t gamutLutGDim;
    std::uint32_t gamutLutBDim;
    std::uint32_t zonesLutDim;
    std::uint32_t testImageSize;
    std::uint32_t guideImageSize;
    float contrastIntensity;
    float negativeIntensity;
    float printIntensity;
    float postProcessIntensity;
    const std::uint8_t* testImage;
    // 0: the input LUT, 1: ACEScg to LogC3, 2: ACES 2065-1 to LogC3; other values act as 0.
    std::int32_t inputMode;
    // 0: the output LUT, 1: LogC3 to ACEScg, 2: LogC3 to ACES 2065-1; other values act as 0.
    std::int32_t outputMode;
};

// Copied whole into the processor and handed field by field to GPU kernels.
static_assert(std::is_trivially_copyable_v<RenderParams> && std::is_standard_layout_v<RenderParams>);
