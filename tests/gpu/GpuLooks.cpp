/*
 * Builds the looks the GPU tests grade with, and the frames they grade. Each OwnedLook starts from
 * allOffParams through named, and helpers then switch on channel stages, tables or images. keep
 * and keepImage move a table or image into the look's own vectors and return the data pointer that
 * RenderParams stores, which ties each pointer to its look. gpuLooks returns its looks in a fixed
 * order, and the parameterized tests pick them by index. oracleFrame and specialValuesFrame
 * produce float RGBA frames: a sweep mixed with edge values, and every triple of special values.
 */
#include "GpuLooks.h"

#include "tests/pipeline/KernelFixtures.h"

#include <cmath>
#include <iterator>
#include <limits>

namespace {

// A 1D table of n entries with a different curve per channel.
std::vector<float> curves(std::uint32_t n)
{
    std::vector<float> table;
    for (std::uint32_t i = 0; i < n; ++i) {
        // n must be at least 2. With n 17 and i 8, v is 0.5, giving the entry {0.25, 0.7071, 0.5}.
        const float v = static_cast<float>(i) / static_cast<float>(n - 1);
        table.insert(table.end(), {v * v, std::sqrt(v), 0.1f + 0.8f * v});
    }
    return table;
}

// These maps are turned into 3D tables through latticeOf.
constexpr AffineMap kWarmMap = {{{0.9f, 0.1f, 0.0f}, {0.0f, 0.8f, 0.1f}, {0.05f, 0.0f, 0.7f}}, {0.02f, 0.01f, 0.0f}};
constexpr AffineMap kCoolMap = {{{0.7f, 0.0f, 0.2f}, {0.1f, 0.9f, 0.0f}, {0.0f, 0.1f, 0.95f}}, {0.0f, 0.02f, 0.05f}};

const float* keep(OwnedLook& look, std::vector<float> table)
{
    look.tables.push_back(std::move(table));
    // Moving an inner vector keeps its buffer, so the returned pointer survives later push_backs
    // and moves of the look.
    return look.tables.back().data();
}

const std::uint8_t* keepImage(OwnedLook& look, std::vector<std::uint8_t> image)
{
    look.images.push_back(std::move(image));
    return look.images.back().data();
}

OwnedLook named(const char* name, float tolerance)
{
    // Every stage starts off, so a look differs from allOffParams only in what its builder sets.
    OwnedLook look;
    look.name = name;
    look.params = allOffParams();
    look.tolerance = tolerance;
    return look;
}

// An image whose pixels differ along both axes, alpha 0 on every third
// pixel so that a guide built from it leaves those pixels as graded.
std::vector<std::uint8_t> patternImage(int width, int height)
{
    // Each pixel takes four bytes. The red byte wraps, so x 40 gives 280, stored as 24.
    std::vector<std::uint8_t> image;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.insert(image.end(), {std::uint8_t(x * 7), std::uint8_t(y * 40), std::uint8_t(255 - x),
                                       std::uint8_t((x + y) % 3 == 0 ? 0 : 200)});
    return image;
}

void setLuts(OwnedLook& look)
{
    // Each Dim field must equal the lattice size passed to latticeOf for its table. The contrast
    // table is the 17-entry curve, three floats an entry.
    RenderParams& p = look.params;
    p.gamutLutR = keep(look, latticeOf(kWarmMap, 5));
    p.gamutLutRDim = 5;
    p.gamutLutG = keep(look, latticeOf(kCoolMap, 4));
    p.gamutLutGDim = 4;
    p.gamutLutB = keep(look, latticeOf(kSkewedMap, 3));
    p.gamutLutBDim = 3;
    p.gamutAmount[0] = 0.25f;
    p.gamutAmount[1] = 0.5f;
    p.gamutAmount[2] = 0.75f;
    p.idtLut = keep(look, latticeOf(kSkewedMap, 9));
    p.idtLutDim = 9;
    p.contrastLut = keep(look, curves(17));
    p.contrastLutDim = 17;
    p.contrastIntensity = 0.8f;
    p.negativeLut = keep(look, latticeOf(kCoolMap, 7));
    p.negativeLutDim = 7;
    p.negativeIntensity = 0.6f;
    p.printLut = keep(look, latticeOf(kWarmMap, 6));
    p.printLutDim = 6;
    p.printIntensity = 0.9f;
    p.postProcessLut = keep(look, latticeOf(kSkewedMap, 5));
    p.postProcessLutDim = 5;
    p.postProcessIntensity = 0.4f;
    p.outputLut = keep(look, latticeOf(kCoolMap, 8));
    p.outputLutDim = 8;
}

void setChannelStages(RenderParams& p)
{
    // Each stage gives each channel a different value, so a channel swap changes the result.
    const float lift[3] = {0.05f, -0.03f, 0.1f};
    const float gamma[3] = {1.3f, 0.9f, 0.8f};
    const float gain[3] = {1.2f, 0.9f, 1.05f};
    const float lights[3] = {0.02f, -0.01f, 0.03f};
    const float temperature[3] = {1.035f, 0.995f, 0.93f};
    const float subtractive[3] = {0.95f, 1.1f, 0.9f};
    for (int i = 0; i < 3; ++i) {
        p.liftRGB[i] = lift[i];
        p.gammaRGB[i] = gamma[i];
        p.gainRGB[i] = gain[i];
        p.printerLightsRGB[i] = lights[i];
        p.temperatureRGB[i] = temperature[i];
        p.subtractiveRGB[i] = subtractive[i];
    }
    p.pushPull = 1.25f;
    p.globalBlend = 0.7f;
}

// These are the 18 values run through every channel, from NaN and both infinities through signed
// zero and denormals up to the float maximum.
const float kSpecialValues[] = {
    std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
    -std::numeric_limits<float>::infinity(), -0.0f,
    0.0f,                                    1e-40f,
    -1e-40f,                                 std::numeric_limits<float>::denorm_min(),
    -0.5f,                                   -2.0f,
    0.18f,                                   0.5f,
    1.0f,                                    7e37f,
    1e38f,                                   3e38f,
    -3e38f,                                  std::numeric_limits<float>::max(),
};
// The frame's height, and through it its width, follows this list's length.
static_assert(std::size(kSpecialValues) == kSpecialValuesHeight);

} // namespace

OwnedLook everyTableLook()
{
    OwnedLook look = named("channel stages and every table", kSinglePowerTolerance);
    setChannelStages(look.params);
    setLuts(look);
    return look;
}

std::vector<OwnedLook> gpuLooks(int width, int height)
{
    std::vector<OwnedLook> looks;
    // Tolerance 0: this look must come out bit for bit the same as processPixel.
    looks.push_back(named("every stage off", 0.0f));
    looks.push_back(everyTableLook());

    // The double saturation matrix on top of the powers: a few units in the
    // last place, carried through the later tables.
    OwnedLook every = everyTableLook();
    every.name = "every stage with crunch and saturation";
    every.tolerance = 2e-6f;
    every.params.crunchAmount = 0.6f;
    every.params.saturation = 0.4f;
    looks.push_back(std::move(every));

    OwnedLook desaturated = named("crunch and negative saturation", 2e-6f);
    desaturated.params.crunchAmount = 1.0f;
    desaturated.params.saturation = -0.7f;
    // Gamma 0 stands for the exponent 100.
    desaturated.params.gammaRGB[0] = 0.0f;
    looks.push_back(std::move(desaturated));

    // The LogC3 curves in single precision: the decoded value grows with
    // 10^(y/c), so the tolerance is relative to values up to about 60.
    for (int mode = 1; mode <= 2; ++mode) {
        OwnedLook logC = named(mode == 1 ? "ACEScg through LogC3" : "ACES 2065-1 through LogC3", 1e-5f);
        setChannelStages(logC.params);
        // The same mode sets both input and output, so the frame is encoded and decoded through
        // the same curve.
        logC.params.inputMode = mode;
        logC.params.outputMode = mode;
        logC.params.saturation = 0.2f;
        looks.push_back(std::move(logC));
    }

    OwnedLook overlays = named("test image and guide", kSinglePowerTolerance);
    setChannelStages(overlays.params);
    overlays.params.testImage = keepImage(overlays, patternImage(width, height));
    // The size is the byte count, four bytes per pixel: 7200 for a 300 by 6 frame.
    overlays.params.testImageSize = static_cast<std::uint32_t>(overlays.images.back().size());
    overlays.params.guideImage = keepImage(overlays, patternImage(width, height));
    overlays.params.guideImageSize = static_cast<std::uint32_t>(overlays.images.back().size());
    looks.push_back(std::move(overlays));

    OwnedLook zones = named("zones", kSinglePowerTolerance);
    setChannelStages(zones.params);
    zones.params.zonesLut = keep(zones, latticeOf(kWarmMap, 4));
    zones.params.zonesLutDim = 4;
    looks.push_back(std::move(zones));
    return looks;
}

std::vector<float> oracleFrame(int width, int height, int stride)
{
    // The whole frame starts as kPaddingMarker, so pixels past width keep the marker.
    std::vector<float> frame(4 * static_cast<std::size_t>(stride) * height, kPaddingMarker);
    const float edges[] = {0.0f, 1.0f, -0.25f, 1.5f};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float* p = &frame[4 * (static_cast<std::size_t>(y) * stride + x)];
            const int i = y * width + x;
            for (int c = 0; c < 3; ++c) {
                // A low-discrepancy sweep over -0.25..1.5 with the edge
                // values mixed in.
                const float sweep = std::fmod(0.1f + 0.6180339f * static_cast<float>(i * (c + 1)), 1.0f);
                // In each run of 11 pixels, channel c of pixel c takes an edge value instead of
                // the sweep. For i 12, channel 1 takes edges[2], which is -0.25.
                p[c] = i % 11 == c ? edges[(i / 11 + c) % 4] : -0.25f + 1.75f * sweep;
            }
            // Alpha cycles through 0, 0.25, 0.5, 0.75 and 1 along x.
            p[3] = static_cast<float>(x % 5) / 4.0f;
        }
    return frame;
}

std::vector<float> specialValuesFrame()
{
    // Red varies fastest, so each row of 324 pixels holds one blue value. Alpha takes index (r + g
    // + b) % 18, for 5832 pixels in all.
    constexpr int count = kSpecialValuesHeight;
    std::vector<float> frame;
    for (int b = 0; b < count; ++b)
        for (int g = 0; g < count; ++g)
            for (int r = 0; r < count; ++r)
                frame.insert(frame.end(), {kSpecialValues[r], kSpecialValues[g], kSpecialValues[b],
                                           kSpecialValues[(r + g + b) % count]});
    return frame;
}
