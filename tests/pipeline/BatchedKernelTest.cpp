// The batched row kernels against processPixel, the definition of the look,
// on every instruction set this machine runs.
#include "KernelFixtures.h"

#include "HostedLayerTest.h"
#include "sources/PixelKernel.h"
#include "sources/RowKernel.h"
#include "sources/TintoraProcessor.h"
#include "tests/host/HostEffect.h"
#include "tests/host/HostImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Channel values that reach every branch of every stage: below and above the
// clamps, signed zeros, subnormals, the LogC3 cut, huge and non-finite values.
constexpr float kEdgeValues[] = {-kInf, -1e30f, -2.5f, -1e-40f, -0.0f, 0.0f, 1e-45f, 1e-39f, 1e-7f, 0.0105f,
                                 0.18f, 0.5f, 0.9999999f, 1.0f, 1.0000001f, 1.5f, 100.0f, 1e30f, kInf, kNan};

// The frame's width is a multiple of no batch width.
constexpr int kWidth = 37;

// Every combination of edge values, then pseudo-random colours spread over
// -0.5..1.5, where the tables' cells and the curves' bends lie.
std::vector<rgba> oracleFrame()
{
    std::vector<rgba> pixels;
    for (const float r : kEdgeValues)
        for (const float g : kEdgeValues)
            for (const float b : kEdgeValues)
                pixels.push_back({r, g, b, static_cast<float>(pixels.size() % 5) * 0.25f});
    std::uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / static_cast<float>(1 << 24) * 2.0f - 0.5f;
    };
    for (int i = 0; i < 40 * kWidth; ++i)
        pixels.push_back({next(), next(), next(), 1.0f});
    while (pixels.size() % kWidth != 0)
        pixels.push_back({0.25f, 0.5f, 0.75f, 1.0f});
    return pixels;
}

// Curved and not separable, so a wrong tetrahedron, corner or weight shows
// (on an affine lattice every tetrahedron gives the same answer).
rgba curvedMap(rgba c)
{
    return {c.r * c.r + 0.3f * c.g - 0.1f, c.g * c.b + 0.2f * c.r, 0.5f * c.b + c.r * c.g * c.b * 1.4f, c.a};
}

// The tables, curves and overlay images the cases borrow.
struct Borrowed
{
    int height;
    std::vector<float> small = latticeOf(curvedMap, 7);
    std::vector<float> large = latticeOf(curvedMap, 33);
    std::vector<float> single = latticeOf(curvedMap, 1);
    std::vector<float> curve;
    std::vector<std::uint8_t> testImage;
    std::vector<std::uint8_t> guideImage;

    explicit Borrowed(int frameHeight) : height(frameHeight)
    {
        for (int i = 0; i < 17; ++i) {
            const float v = static_cast<float>(i) / 16.0f;
            curve.insert(curve.end(), {v * v, std::sqrt(v), 1.0f - v});
        }
        const std::size_t bytes = 4 * static_cast<std::size_t>(kWidth) * height;
        for (std::size_t i = 0; i < bytes; ++i) {
            testImage.push_back(static_cast<std::uint8_t>((i * 37) % 251));
            // Opaque, translucent or transparent in turn, by pixel; every
            // fourth row wholly opaque, so that whole blocks of lanes take
            // the guide's colour.
            const std::size_t pixel = i / 4;
            const auto alpha = static_cast<std::uint8_t>(
                (pixel / kWidth) % 4 == 0 ? 255 : pixel % 3 == 0 ? 0 : 128 * (pixel % 3 - 1) + 1);
            guideImage.push_back(i % 4 == 3 ? alpha : static_cast<std::uint8_t>((i * 11) % 256));
        }
        // The test image ends in the middle of a row.
        testImage.resize(testImage.size() / 2 + 4 * 5);
    }
};

void setAll(float (&field)[3], float a, float b, float c)
{
    field[0] = a;
    field[1] = b;
    field[2] = c;
}

void useLattice(const float*& table, std::uint32_t& dim, const std::vector<float>& lattice, std::uint32_t n)
{
    table = lattice.data();
    dim = n;
}

struct StageCase
{
    const char* name;
    std::function<void(RenderParams&, const Borrowed&)> setUp;
    bool chained = false;
    bool noOverlay = false;
};

void gamutLimits(RenderParams& p, const Borrowed& t)
{
    useLattice(p.gamutLutR, p.gamutLutRDim, t.small, 7);
    useLattice(p.gamutLutG, p.gamutLutGDim, t.large, 33);
    useLattice(p.gamutLutB, p.gamutLutBDim, t.single, 1);
    setAll(p.gamutAmount, 0.3f, 0.0f, 0.6f);
}

void perChannelControls(RenderParams& p)
{
    setAll(p.printerLightsRGB, 0.02f, -0.03f, 0.0f);
    setAll(p.liftRGB, 0.05f, 0.0f, -0.1f);
    setAll(p.gainRGB, 1.3f, 1.0f, 0.8f);
    setAll(p.gammaRGB, 1.1f, 0.45f, 2.2f);
    setAll(p.temperatureRGB, 1.035f, 1.0f, 0.93f);
    setAll(p.subtractiveRGB, 0.95f, 1.0f, 0.8f);
    p.pushPull = 0.9f;
}

void looks(RenderParams& p, const Borrowed& t)
{
    p.contrastLut = t.curve.data();
    p.contrastLutDim = 17;
    p.contrastIntensity = 0.7f;
    useLattice(p.negativeLut, p.negativeLutDim, t.large, 33);
    useLattice(p.printLut, p.printLutDim, t.small, 7);
    useLattice(p.postProcessLut, p.postProcessLutDim, t.large, 33);
    p.negativeIntensity = 0.8f;
    p.printIntensity = 1.0f;
    p.postProcessIntensity = 0.4f;
}

void overlays(RenderParams& p, const Borrowed& t)
{
    p.testImage = t.testImage.data();
    p.testImageSize = static_cast<std::uint32_t>(t.testImage.size());
    p.guideImage = t.guideImage.data();
    p.guideImageSize = static_cast<std::uint32_t>(t.guideImage.size());
}

void everyStage(RenderParams& p, const Borrowed& t)
{
    gamutLimits(p, t);
    perChannelControls(p);
    looks(p, t);
    overlays(p, t);
    p.crunchAmount = 0.4f;
    p.saturation = 0.3f;
    p.globalBlend = 0.75f;
    p.inputMode = 1;
    p.outputMode = 1;
}

const StageCase kStageCases[] = {
    {"all off", [](RenderParams&, const Borrowed&) {}},
    {"gamut limits", gamutLimits},
    {"input LUT", [](RenderParams& p, const Borrowed& t) { useLattice(p.idtLut, p.idtLutDim, t.large, 33); }},
    {"input ACEScg to LogC3", [](RenderParams& p, const Borrowed&) { p.inputMode = 1; }},
    {"input ACES 2065-1 to LogC3", [](RenderParams& p, const Borrowed&) { p.inputMode = 2; }},
    {"test image", [](RenderParams& p, const Borrowed& t) {
         p.testImage = t.testImage.data();
         p.testImageSize = static_cast<std::uint32_t>(t.testImage.size());
     }},
    {"crunch", [](RenderParams& p, const Borrowed&) { p.crunchAmount = 0.6f; }},
    {"printer lights", [](RenderParams& p, const Borrowed&) { setAll(p.printerLightsRGB, 0.1f, -0.2f, 0.0f); }},
    {"lift", [](RenderParams& p, const Borrowed&) { setAll(p.liftRGB, 0.2f, -0.3f, 0.0f); }},
    {"gain", [](RenderParams& p, const Borrowed&) { setAll(p.gainRGB, 2.0f, 0.5f, 1.0f); }},
    {"gamma", [](RenderParams& p, const Borrowed&) { setAll(p.gammaRGB, 2.2f, 0.45f, 0.0f); }},
    {"gamma of extreme controls", [](RenderParams& p, const Borrowed&) { setAll(p.gammaRGB, 1e-30f, -0.5f, kNan); }},
    {"temperature", [](RenderParams& p, const Borrowed&) { setAll(p.temperatureRGB, 1.035f, 0.995f, 0.93f); }},
    {"subtractive", [](RenderParams& p, const Borrowed&) { setAll(p.subtractiveRGB, 0.8f, 1.2f, 1.0f); }},
    {"push/pull", [](RenderParams& p, const Borrowed&) { p.pushPull = 1.7f; }},
    {"push/pull 0", [](RenderParams& p, const Borrowed&) { p.pushPull = 0.0f; }},
    // 1/1e-45 overflows: an infinite exponent.
    {"push/pull of a subnormal control", [](RenderParams& p, const Borrowed&) { p.pushPull = 1e-45f; }},
    {"saturation up", [](RenderParams& p, const Borrowed&) { p.saturation = 0.8f; }},
    {"saturation down", [](RenderParams& p, const Borrowed&) { p.saturation = -0.6f; }},
    {"contrast curve", [](RenderParams& p, const Borrowed& t) {
         p.contrastLut = t.curve.data();
         p.contrastLutDim = 17;
         p.contrastIntensity = 0.6f;
     }},
    {"negative", [](RenderParams& p, const Borrowed& t) {
         useLattice(p.negativeLut, p.negativeLutDim, t.large, 33);
         p.negativeIntensity = 0.8f;
     }},
    {"print", [](RenderParams& p, const Borrowed& t) {
         useLattice(p.printLut, p.printLutDim, t.small, 7);
         p.printIntensity = 1.0f;
     }},
    {"post process", [](RenderParams& p, const Borrowed& t) {
         useLattice(p.postProcessLut, p.postProcessLutDim, t.large, 33);
         p.postProcessIntensity = 0.4f;
     }},
    {"zones", [](RenderParams& p, const Borrowed& t) { useLattice(p.zonesLut, p.zonesLutDim, t.small, 7); }},
    {"output LUT", [](RenderParams& p, const Borrowed& t) { useLattice(p.outputLut, p.outputLutDim, t.large, 33); }},
    {"output LogC3 to ACEScg", [](RenderParams& p, const Borrowed&) { p.outputMode = 1; }},
    {"output LogC3 to ACES 2065-1", [](RenderParams& p, const Borrowed&) { p.outputMode = 2; }},
    {"global blend", [](RenderParams& p, const Borrowed&) { p.globalBlend = 0.6f; }},
    {"global blend with output LUT", [](RenderParams& p, const Borrowed& t) {
         useLattice(p.outputLut, p.outputLutDim, t.large, 33);
         p.globalBlend = 0.6f;
     }},
    {"guide image", [](RenderParams& p, const Borrowed& t) {
         p.guideImage = t.guideImage.data();
         p.guideImageSize = static_cast<std::uint32_t>(t.guideImage.size());
     }},
    {"every stage", everyStage, true},
    {"every stage from ACES 2065-1", [](RenderParams& p, const Borrowed& t) {
         everyStage(p, t);
         p.inputMode = 2;
         p.outputMode = 2;
     },
     true},
    {"every stage with LUT transforms", [](RenderParams& p, const Borrowed& t) {
         everyStage(p, t);
         p.inputMode = 0;
         p.outputMode = 0;
         useLattice(p.idtLut, p.idtLutDim, t.small, 7);
         useLattice(p.outputLut, p.outputLutDim, t.large, 33);
     },
     true},
    {"every stage without overlays", everyStage, true, true},
};

// Units in the last place between two floats of the same sign class.
double ulpsApart(float a, float b)
{
    const auto ordered = [](float v) {
        std::int32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits < 0 ? static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min()) - bits
                        : static_cast<std::int64_t>(bits);
    };
    const std::int64_t d = ordered(a) - ordered(b);
    return static_cast<double>(d < 0 ? -d : d);
}

// How far the batched result lies from the definition's, as a fraction of
// the allowed bound; non-finite results must match in kind.
//
// A stage alone: 2 ulp where the definition's result is in 0..1, a relative
// 2^-21 (4 ulp) elsewhere. Only the powers and logarithms differ at all: the
// batched kernel computes them in double and rounds once, libm's powf is off
// by one ulp in about one case in a thousand.
//
// Stages chained: such a one-ulp difference passes through the later stages'
// slopes (an inversion near 1, a steep gamma near 0) and can be several ulp
// of a small result, so the bound is 2 ulp of 1 for results within ±1 and a
// relative 2^-22 beyond.
double boundsApart(float actual, float expected, bool chained)
{
    if (std::isnan(expected) || std::isnan(actual))
        return std::isnan(expected) && std::isnan(actual) ? 0.0 : kInf;
    if (std::isinf(expected) || std::isinf(actual))
        return actual == expected ? 0.0 : kInf;
    const double difference = std::fabs(static_cast<double>(actual) - expected);
    if (chained)
        return difference / std::ldexp(std::max(1.0, std::fabs(static_cast<double>(expected))), -22);
    if (expected >= 0.0f && expected <= 1.0f)
        return ulpsApart(actual, expected) / 2.0;
    return difference / std::ldexp(std::fabs(static_cast<double>(expected)), -21);
}

class BatchedKernelTest : public testing::TestWithParam<std::tuple<RowKernel, StageCase>>
{
};

TEST_P(BatchedKernelTest, AgreesWithTheDefinitionOfTheLook)
{
    const auto& [kernel, stageCase] = GetParam();
    if (!cpuRuns(kernel))
        GTEST_SKIP() << "this CPU does not run " << rowKernelName(kernel);
    const std::vector<rgba> frame = oracleFrame();
    const int height = static_cast<int>(frame.size()) / kWidth;
    const Borrowed borrowed(height);
    RenderParams params = allOffParams();
    stageCase.setUp(params, borrowed);
    const RowGrader grader = rowGrader(kernel, params);
    ASSERT_NE(grader, &gradeRow);
    const KernelConstants constants = kernelConstants(params);

    double worst = 0.0;
    for (int y = 0; y < height; ++y) {
        std::vector<float> row;
        for (int x = 0; x < kWidth; ++x) {
            const rgba& p = frame[static_cast<std::size_t>(y) * kWidth + x];
            row.insert(row.end(), {p.r, p.g, p.b, p.a});
        }
        // Two runs per row, split at a column that moves from row to row,
        // so that runs start off the batch grid and end in partial batches.
        const int split = y % 19;
        std::vector<float> graded(row.size());
        grader(row.data(), graded.data(), split, params, constants, 0, y, kWidth, stageCase.noOverlay);
        grader(row.data() + 4 * split, graded.data() + 4 * split, kWidth - split, params, constants, split, y, kWidth,
               stageCase.noOverlay);
        for (int x = 0; x < kWidth; ++x) {
            const rgba& p = frame[static_cast<std::size_t>(y) * kWidth + x];
            const rgba want = processPixel(p, params, x, y, kWidth, height, {1, 1}, {1, 1}, stageCase.noOverlay);
            const float* got = graded.data() + 4 * x;
            const float wanted[4] = {want.r, want.g, want.b, want.a};
            for (int k = 0; k < 4; ++k) {
                const double apart = k == 3 ? (std::memcmp(got + k, wanted + k, sizeof(float)) == 0 ? 0.0 : kInf)
                                            : boundsApart(got[k], wanted[k], stageCase.chained);
                worst = std::max(worst, apart);
                ASSERT_LE(apart, 1.0) << "pixel " << x << "," << y << " (" << p.r << ", " << p.g << ", " << p.b
                                      << ") channel " << k << ": " << got[k] << " instead of " << wanted[k];
            }
        }
    }
    RecordProperty("worst fraction of the bound", std::to_string(worst));
    std::printf("worst: %.3g of the bound\n", worst);
}

// Every character that is not a letter or digit becomes "_".
std::string asTestName(std::string name)
{
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    return name;
}

std::string kernelAndCaseName(const testing::TestParamInfo<std::tuple<RowKernel, StageCase>>& info)
{
    return asTestName(std::string(rowKernelName(std::get<0>(info.param))) + "_" + std::get<1>(info.param).name);
}

INSTANTIATE_TEST_SUITE_P(EveryInstructionSet, BatchedKernelTest,
                         testing::Combine(testing::Values(RowKernel::Sse41, RowKernel::Avx2, RowKernel::Avx512),
                                          testing::ValuesIn(kStageCases)),
                         kernelAndCaseName);

// A table whose floats lie beyond 32-bit offsets sends the frame to the
// scalar kernel rather than into a wrapped offset; a long contrast curve
// does not.
TEST(RowKernelTest, TablesBeyondThirtyTwoBitOffsetsTakeTheScalarKernel)
{
    for (const RowKernel kernel : {RowKernel::Sse41, RowKernel::Avx2, RowKernel::Avx512}) {
        RenderParams params = allOffParams();
        params.contrastLutDim = 1 << 20;
        EXPECT_NE(rowGrader(kernel, params), &gradeRow) << rowKernelName(kernel);
        params.printLutDim = 895; // 3·895³ floats: just past 2³¹ − 1
        EXPECT_EQ(rowGrader(kernel, params), &gradeRow) << rowKernelName(kernel);
        params.printLutDim = 894;
        EXPECT_NE(rowGrader(kernel, params), &gradeRow) << rowKernelName(kernel);
        params.printLutDim = 1u << 22; // its cube wraps to 4 in 64 bits
        EXPECT_EQ(rowGrader(kernel, params), &gradeRow) << rowKernelName(kernel);
    }
}

// The processor's CPU path with each kernel pinned: a window that starts at
// neither the frame's origin nor a batch boundary, inside a source frame
// whose origin is not (0, 0), graded in the host's row bands.
class BatchedProcessorTest : public HostedLayerTest, public testing::WithParamInterface<RowKernel>
{
protected:
    testhost::HostEffect effect;
};

TEST_P(BatchedProcessorTest, GradesTheWindowWithinTheBound)
{
    const RowKernel kernel = GetParam();
    if (!cpuRuns(kernel))
        GTEST_SKIP() << "this CPU does not run " << rowKernelName(kernel);
    const std::vector<rgba> frame = oracleFrame();
    const int height = static_cast<int>(frame.size()) / kWidth;
    const OfxRectI bounds{-11, 7, -11 + kWidth, 7 + height};
    const OfxRectI window{-8, 9, bounds.x2 - 2, bounds.y2 - 3};
    testhost::HostImage source(testhost::HostImage::Layout{bounds, 12, true});
    testhost::HostImage destination(testhost::HostImage::Layout{bounds});
    constexpr float kUntouched = -7.0f;
    for (int y = bounds.y1; y < bounds.y2; ++y)
        for (int x = bounds.x1; x < bounds.x2; ++x) {
            const rgba& p = frame[static_cast<std::size_t>(y - bounds.y1) * kWidth + (x - bounds.x1)];
            std::memcpy(source.pixel(x, y), &p, sizeof p);
            std::fill(destination.pixel(x, y), destination.pixel(x, y) + 4, kUntouched);
        }
    const Borrowed borrowed(height);
    RenderParams params = allOffParams();
    everyStage(params, borrowed);

    OFX::Image src(source.handle());
    OFX::Image dst(destination.handle());
    TintoraBeta2::TintoraProcessor processor(effect.handle());
    processor.setRowKernel(kernel);
    processor.setParams(params);
    processor.setSrcImg(&src);
    processor.setDstImg(&dst);
    processor.setRenderWindow(window);
    processor.process();

    for (int y = bounds.y1; y < bounds.y2; ++y)
        for (int x = bounds.x1; x < bounds.x2; ++x) {
            const float* got = destination.pixel(x, y);
            const bool inWindow = x >= window.x1 && x < window.x2 && y >= window.y1 && y < window.y2;
            if (!inWindow) {
                ASSERT_EQ(got[0], kUntouched) << "pixel " << x << "," << y << " outside the window";
                continue;
            }
            const rgba& p = frame[static_cast<std::size_t>(y - bounds.y1) * kWidth + (x - bounds.x1)];
            const rgba want =
                processPixel(p, params, x - bounds.x1, y - bounds.y1, kWidth, height, {1, 1}, {1, 1}, false);
            const float wanted[3] = {want.r, want.g, want.b};
            for (int k = 0; k < 3; ++k)
                ASSERT_LE(boundsApart(got[k], wanted[k], true), 1.0)
                    << "pixel " << x << "," << y << " channel " << k << ": " << got[k] << " instead of " << wanted[k];
            ASSERT_EQ(std::memcmp(got + 3, &p.a, sizeof(float)), 0) << "alpha of pixel " << x << "," << y;
        }
}

INSTANTIATE_TEST_SUITE_P(EveryInstructionSet, BatchedProcessorTest,
                         testing::Values(RowKernel::Scalar, RowKernel::Sse41, RowKernel::Avx2, RowKernel::Avx512),
                         [](const testing::TestParamInfo<RowKernel>& info) {
                             return asTestName(rowKernelName(info.param));
                         });

} // namespace
