// The batched row kernels against processPixel, the definition of the look,
// on every instruction set this machine runs.
#include "KernelFixtures.h"
#include "StdoutDeath.h"

#include "HostedLayerTest.h"
#include "ofx/Exceptions.h"
#include "shared/LutLimits.h"
#include "sources/PixelKernel.h"
#include "sources/RoundedPower.h"
#include "sources/RowKernel.h"
#include "sources/TintoraProcessor.h"
#include "tests/host/HostEffect.h"
#include "tests/host/HostImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <vector>

namespace {

constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
constexpr float kSignallingNan = std::numeric_limits<float>::signaling_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Channel values that reach every branch of every stage: below and above the
// clamps, signed zeros, subnormals, the LogC3 cut, huge and non-finite values,
// the signalling NaN among them.
constexpr float kEdgeValues[] = {-kInf, -1e30f, -2.5f, -1e-40f, -0.0f, 0.0f,  1e-45f, 1e-39f, 1e-7f, 0.0105f, 0.18f,
                                 0.5f,  0.9999999f, 1.0f, 1.0000001f, 1.5f, 100.0f, 1e30f, kInf, kNan, kSignallingNan};

// The frame's width is a multiple of no batch width.
constexpr int kWidth = 37;

// The edge sizes of the tables the cases borrow.
constexpr std::uint32_t kSmallEdge = 7;
constexpr std::uint32_t kLargeEdge = 33;
constexpr std::uint32_t kCurveEntries = 17;

// Every lattice point of the borrowed tables and the floats just beside it,
// where a cell's index and fraction turn over.
std::vector<float> latticeEdges()
{
    std::vector<float> values;
    for (const std::uint32_t n : {kSmallEdge, kLargeEdge, kCurveEntries})
        for (std::uint32_t i = 0; i < n; ++i) {
            const float point = static_cast<float>(i) / static_cast<float>(n - 1);
            values.insert(values.end(), {std::nextafter(point, -kInf), point, std::nextafter(point, kInf)});
        }
    return values;
}

// Every combination of edge values; colours whose channels are lattice
// edges; colours of either sign spread over every binade, subnormals and
// overflow included; then colours spread over -0.5..1.5, where the tables'
// cells and the curves' bends lie. The pseudo-random parts are the same on
// every run.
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
        return state >> 8;
    };
    const auto unit = [&next] { return static_cast<float>(next()) / static_cast<float>(1 << 24); };
    const std::vector<float> edges = latticeEdges();
    for (int i = 0; i < 40 * kWidth; ++i)
        pixels.push_back({edges[next() % edges.size()], edges[next() % edges.size()], edges[next() % edges.size()], 1.0f});
    const auto anyMagnitude = [&] {
        const float magnitude = std::ldexp(1.0f + unit(), static_cast<int>(next() % 278) - 150);
        return next() % 2 == 0 ? magnitude : -magnitude;
    };
    for (int i = 0; i < 40 * kWidth; ++i)
        pixels.push_back({anyMagnitude(), anyMagnitude(), anyMagnitude(), 1.0f});
    for (int i = 0; i < 40 * kWidth; ++i)
        pixels.push_back({unit() * 2.0f - 0.5f, unit() * 2.0f - 0.5f, unit() * 2.0f - 0.5f, 1.0f});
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
    std::vector<float> small = latticeOf(curvedMap, kSmallEdge);
    std::vector<float> large = latticeOf(curvedMap, kLargeEdge);
    std::vector<float> single = latticeOf(curvedMap, 1);
    std::vector<float> curve;
    std::vector<std::uint8_t> testImage;
    std::vector<std::uint8_t> guideImage;

    explicit Borrowed(int frameHeight) : height(frameHeight)
    {
        for (std::uint32_t i = 0; i < kCurveEntries; ++i) {
            const float v = static_cast<float>(i) / static_cast<float>(kCurveEntries - 1);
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
    bool noOverlay = false;
};

void gamutLimits(RenderParams& p, const Borrowed& t)
{
    useLattice(p.gamutLutR, p.gamutLutRDim, t.small, kSmallEdge);
    useLattice(p.gamutLutG, p.gamutLutGDim, t.large, kLargeEdge);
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
    p.contrastLutDim = kCurveEntries;
    p.contrastIntensity = 0.7f;
    useLattice(p.negativeLut, p.negativeLutDim, t.large, kLargeEdge);
    useLattice(p.printLut, p.printLutDim, t.small, kSmallEdge);
    useLattice(p.postProcessLut, p.postProcessLutDim, t.large, kLargeEdge);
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
    {"input LUT", [](RenderParams& p, const Borrowed& t) { useLattice(p.idtLut, p.idtLutDim, t.large, kLargeEdge); }},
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
         p.contrastLutDim = kCurveEntries;
         p.contrastIntensity = 0.6f;
     }},
    {"negative", [](RenderParams& p, const Borrowed& t) {
         useLattice(p.negativeLut, p.negativeLutDim, t.large, kLargeEdge);
         p.negativeIntensity = 0.8f;
     }},
    {"print", [](RenderParams& p, const Borrowed& t) {
         useLattice(p.printLut, p.printLutDim, t.small, kSmallEdge);
         p.printIntensity = 1.0f;
     }},
    {"post process", [](RenderParams& p, const Borrowed& t) {
         useLattice(p.postProcessLut, p.postProcessLutDim, t.large, kLargeEdge);
         p.postProcessIntensity = 0.4f;
     }},
    {"zones", [](RenderParams& p, const Borrowed& t) { useLattice(p.zonesLut, p.zonesLutDim, t.small, kSmallEdge); }},
    {"output LUT", [](RenderParams& p, const Borrowed& t) { useLattice(p.outputLut, p.outputLutDim, t.large, kLargeEdge); }},
    {"output LogC3 to ACEScg", [](RenderParams& p, const Borrowed&) { p.outputMode = 1; }},
    {"output LogC3 to ACES 2065-1", [](RenderParams& p, const Borrowed&) { p.outputMode = 2; }},
    {"global blend", [](RenderParams& p, const Borrowed&) { p.globalBlend = 0.6f; }},
    {"global blend with output LUT", [](RenderParams& p, const Borrowed& t) {
         useLattice(p.outputLut, p.outputLutDim, t.large, kLargeEdge);
         p.globalBlend = 0.6f;
     }},
    {"guide image", [](RenderParams& p, const Borrowed& t) {
         p.guideImage = t.guideImage.data();
         p.guideImageSize = static_cast<std::uint32_t>(t.guideImage.size());
     }},
    {"every stage", everyStage},
    {"every stage from ACES 2065-1", [](RenderParams& p, const Borrowed& t) {
         everyStage(p, t);
         p.inputMode = 2;
         p.outputMode = 2;
     }},
    {"every stage with LUT transforms", [](RenderParams& p, const Borrowed& t) {
         everyStage(p, t);
         p.inputMode = 0;
         p.outputMode = 0;
         useLattice(p.idtLut, p.idtLutDim, t.small, kSmallEdge);
         useLattice(p.outputLut, p.outputLutDim, t.large, kLargeEdge);
     }},
    {"every stage without overlays", everyStage, true},
};

// Whether a batched colour channel is the definition's: the same bits, or
// NaN on both sides (which NaN a stage passes on is not part of the look).
// Alpha passes through and must keep its bits whatever they are.
bool sameChannel(float actual, float expected, bool isAlpha)
{
    if (!isAlpha && (std::isnan(expected) || std::isnan(actual)))
        return std::isnan(expected) && std::isnan(actual);
    return std::memcmp(&actual, &expected, sizeof actual) == 0;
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
            for (int k = 0; k < 4; ++k)
                ASSERT_TRUE(sameChannel(got[k], wanted[k], k == 3))
                    << "pixel " << x << "," << y << " (" << p.r << ", " << p.g << ", " << p.b << ") channel " << k
                    << ": " << got[k] << " instead of " << wanted[k];
        }
    }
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

// Powers whose exact value lies on or within a hair of halfway between two
// floats: the square of a float (push/pull 0.5 squares) is often exactly
// halfway, and a few bases lie that close at exponent 1.25. The vector
// library's double result may land on either side of such a point where
// libm's lands on the other; each kernel must round as the definition does.
TEST(RowKernelTest, PowersAtHalfwayBetweenTwoFloatsRoundAsTheDefinition)
{
    struct Row
    {
        float pushPull;
        float base;
    };
    const Row rows[] = {{0.5f, 0x1.001p-12f}, {0.5f, 0x1.47fp-2f}, {0.5f, 0x1.223p-1f}, {0.5f, 0x1.363p-1f},
                        {0.8f, 0x1.595a2p-5f}, {0.8f, 0x1.c2f02p-5f}};
    for (const Row& row : rows) {
        RenderParams params = allOffParams();
        params.pushPull = row.pushPull;
        const rgba want = processPixel({row.base, row.base, row.base, 1}, params, 0, 0, 1, 1, {1, 1}, {1, 1}, true);
        // The other stages hand the base to push/pull unchanged and keep its
        // power: the comparison below is the power's.
        ASSERT_EQ(want.r, roundedPower(row.base, 1.0f / row.pushPull)) << row.base;
        for (const RowKernel kernel : kRowKernels) {
            if (!cpuRuns(kernel))
                continue;
            const float pixel[4] = {row.base, row.base, row.base, 1};
            float graded[4];
            rowGrader(kernel, params)(pixel, graded, 1, params, kernelConstants(params), 0, 0, 1, true);
            EXPECT_EQ(graded[0], want.r) << rowKernelName(kernel) << ": " << std::hexfloat << row.base << " to the "
                                         << 1.0f / row.pushPull;
        }
    }
}

// A 3D table whose floats lie beyond 32-bit offsets sends the frame to the
// scalar kernel rather than into a wrapped offset; the longest 1D table does
// not.
TEST(RowKernelTest, TablesBeyondThirtyTwoBitOffsetsTakeTheScalarKernel)
{
    for (const RowKernel kernel : {RowKernel::Sse41, RowKernel::Avx2, RowKernel::Avx512}) {
        RenderParams params = allOffParams();
        params.contrastLutDim = kMaxLut1DSize;
        EXPECT_NE(rowGrader(kernel, params), &gradeRow) << rowKernelName(kernel);
        params.printLutDim = 895; // 3·895³ floats: just past 2³¹ − 1
        EXPECT_EQ(rowGrader(kernel, params), &gradeRow) << rowKernelName(kernel);
        params.printLutDim = 894;
        EXPECT_NE(rowGrader(kernel, params), &gradeRow) << rowKernelName(kernel);
        params.printLutDim = 1u << 22; // its cube wraps to 4 in 64 bits
        EXPECT_EQ(rowGrader(kernel, params), &gradeRow) << rowKernelName(kernel);
    }
}

// Past the bound (n − 1)·v in single precision can round up beyond the last
// entry (for n − 1 odd above 2^24): no kernel takes such a table, the scalar
// one no more than the batched ones.
TEST(RowKernelTest, NoKernelTakesA1DTableAboveTheBound)
{
    for (const RowKernel kernel : kRowKernels) {
        RenderParams params = allOffParams();
        for (const std::uint32_t n : {kMaxLut1DSize + 1, (1u << 24) + 4, 715'827'882u}) {
            params.contrastLutDim = n;
            EXPECT_FALSE(kernelsTakeTables(params)) << n;
            EXPECT_EQ(rowGrader(kernel, params), nullptr) << rowKernelName(kernel) << " with " << n << " entries";
        }
        params.contrastLutDim = kMaxLut1DSize;
        EXPECT_TRUE(kernelsTakeTables(params));
        EXPECT_NE(rowGrader(kernel, params), nullptr) << rowKernelName(kernel);
    }
}

TEST(RowKernelDeathTest, TheScalarKernelRefusesA1DTableAboveTheBound)
{
    const std::vector<float> curve(3 * (static_cast<std::size_t>(kMaxLut1DSize) + 1), 0.5f);
    RenderParams params = allOffParams();
    params.contrastLut = curve.data();
    params.contrastLutDim = kMaxLut1DSize + 1;
    params.contrastIntensity = 1.0f;
    EXPECT_DEATH_LOGGING_TO_STDOUT(processPixel({1, 1, 1, 1}, params, 0, 0, 1, 1, {1, 1}, {1, 1}, true),
                                   "Assertion failed");
}

// The longest 1D table is read up to its last entry, exactly there at 1, and
// never past it (the table ends where its vector does, for the address
// sanitizer), by every kernel alike.
TEST(RowKernelTest, TheLongest1DTableIsReadToItsLastEntry)
{
    std::vector<float> curve;
    for (std::uint32_t i = 0; i < kMaxLut1DSize; ++i)
        curve.insert(curve.end(), {static_cast<float>(i), 0.5f * static_cast<float>(i), -static_cast<float>(i)});
    RenderParams params = allOffParams();
    params.contrastLut = curve.data();
    params.contrastLutDim = kMaxLut1DSize;
    params.contrastIntensity = 1.0f;
    const float last = static_cast<float>(kMaxLut1DSize - 1);
    const rgba atOne = processPixel({1, 1, 1, 1}, params, 0, 0, 1, 1, {1, 1}, {1, 1}, true);
    EXPECT_EQ(atOne.r, last);
    EXPECT_EQ(atOne.g, 0.5f * last);
    EXPECT_EQ(atOne.b, -last);

    const float belowOne = std::nextafter(1.0f, 0.0f);
    const std::vector<float> row = {1, 1, 1, 1, belowOne, belowOne, belowOne, 1, 0, 0, 0, 1, 2, 2, 2, 1};
    for (const RowKernel kernel : kRowKernels) {
        if (!cpuRuns(kernel))
            continue;
        std::vector<float> graded(row.size());
        rowGrader(kernel, params)(row.data(), graded.data(), 4, params, kernelConstants(params), 0, 0, 4, true);
        for (std::size_t i = 0; i < row.size(); i += 4) {
            const rgba want =
                processPixel({row[i], row[i + 1], row[i + 2], row[i + 3]}, params, 0, 0, 4, 1, {1, 1}, {1, 1}, true);
            EXPECT_EQ(graded[i], want.r) << rowKernelName(kernel) << " at " << row[i];
            EXPECT_EQ(graded[i + 1], want.g) << rowKernelName(kernel) << " at " << row[i];
            EXPECT_EQ(graded[i + 2], want.b) << rowKernelName(kernel) << " at " << row[i];
        }
        EXPECT_EQ(graded[0], last) << rowKernelName(kernel);
        EXPECT_LT(graded[4], last) << rowKernelName(kernel);
        EXPECT_GT(graded[4], last - 1.0f) << rowKernelName(kernel);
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

TEST_P(BatchedProcessorTest, GradesTheWindowAsTheDefinitionDoes)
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
            const float wanted[4] = {want.r, want.g, want.b, p.a};
            for (int k = 0; k < 4; ++k)
                ASSERT_TRUE(sameChannel(got[k], wanted[k], k == 3))
                    << "pixel " << x << "," << y << " channel " << k << ": " << got[k] << " instead of " << wanted[k];
        }
}

// A block whose 1D table no kernel takes fails the render, whichever kernel
// is pinned, and leaves the frame as it was.
TEST_P(BatchedProcessorTest, RefusesA1DTableAboveTheBound)
{
    const OfxRectI bounds{0, 0, 4, 2};
    testhost::HostImage source(testhost::HostImage::Layout{bounds});
    testhost::HostImage destination(testhost::HostImage::Layout{bounds});
    constexpr float kUntouched = -7.0f;
    for (int y = bounds.y1; y < bounds.y2; ++y)
        for (int x = bounds.x1; x < bounds.x2; ++x) {
            std::fill(source.pixel(x, y), source.pixel(x, y) + 4, 0.5f);
            std::fill(destination.pixel(x, y), destination.pixel(x, y) + 4, kUntouched);
        }
    const std::vector<float> curve(3 * (static_cast<std::size_t>(kMaxLut1DSize) + 1), 0.5f);
    RenderParams params = allOffParams();
    params.contrastLut = curve.data();
    params.contrastLutDim = kMaxLut1DSize + 1;
    params.contrastIntensity = 1.0f;

    OFX::Image src(source.handle());
    OFX::Image dst(destination.handle());
    TintoraBeta2::TintoraProcessor processor(effect.handle());
    processor.setRowKernel(GetParam());
    processor.setParams(params);
    processor.setSrcImg(&src);
    processor.setDstImg(&dst);
    processor.setRenderWindow(bounds);
    try {
        processor.process();
        FAIL() << "the render went ahead";
    } catch (const OFX::Exception::Suite& e) {
        EXPECT_EQ(e.status(), kOfxStatErrFatal);
    }
    for (int y = bounds.y1; y < bounds.y2; ++y)
        for (int x = bounds.x1; x < bounds.x2; ++x)
            ASSERT_EQ(destination.pixel(x, y)[0], kUntouched) << "pixel " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(EveryInstructionSet, BatchedProcessorTest,
                         testing::Values(RowKernel::Scalar, RowKernel::Sse41, RowKernel::Avx2, RowKernel::Avx512),
                         [](const testing::TestParamInfo<RowKernel>& info) {
                             return asTestName(rowKernelName(info.param));
                         });

} // namespace
