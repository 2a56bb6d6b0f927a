/*
 * Tests processPixel against values worked out by hand. Each StageCase changes a few fields of the
 * all-off block and expects one colour. Further tests pin the order of stages, the chaining of the
 * gamut limits, and when the input LUT or transform applies. Others cover the output stage on the
 * ungraded colour, per-channel contrast curves, look LUT intensities and order, the zones table,
 * overlay images with their bounds, and finite output for non-finite input. Tables come from
 * latticeOf over affine maps, which tetrahedral sampling reproduces, so expected colours are the
 * map applied directly.
 */
#include "KernelFixtures.h"

#include "sources/PixelKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

constexpr Rational kOne = {1, 1};

// The fourth argument is fixed at 1, and both Rationals are 1/1.
rgba grade(const rgba& pixel, const RenderParams& params, int x = 0, int y = 0, int width = 1, bool noOverlay = false)
{
    return processPixel(pixel, params, x, y, width, 1, kOne, kOne, noOverlay);
}

void expectColourNear(rgba actual, rgba expected, float tolerance)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_EQ(actual.a, expected.a);
}

void setAll(float (&field)[3], float value)
{
    field[0] = field[1] = field[2] = value;
}

struct StageCase
{
    const char* name;
    std::function<void(RenderParams&)> setUp;
    rgba input;
    // Values such as 0.366032, 0.99 to the power 100 for a gamma or push/pull of 0, are given to
    // six places, inside the 2e-6 tolerance.
    rgba expected;
};

// Values worked out by hand from each stage's formula.
const StageCase kStageCases[] = {
    {"all off passes the colour and alpha", [](RenderParams&) {}, {0.2f, 0.5f, 0.8f, 0.3f}, {0.2f, 0.5f, 0.8f, 0.3f}},
    {"all off clamps to 0..1", [](RenderParams&) {}, {1.5f, -0.2f, 0.5f, 0.7f}, {1.0f, 0.0f, 0.5f, 0.7f}},
    {"lift raises toward 1", [](RenderParams& p) { setAll(p.liftRGB, 0.2f); }, {0.5f, 0.0f, 1.0f, 1}, {0.6f, 0.2f, 1.0f, 1}},
    {"gain multiplies and clamps",
     [](RenderParams& p) {
         // 0.3·2 = 0.6 and 0.8·0.5 = 0.4; 0.7·2 = 1.4 comes out as 1.
         p.gainRGB[0] = 2.0f;
         p.gainRGB[1] = 0.5f;
         p.gainRGB[2] = 2.0f;
     },
     {0.3f, 0.8f, 0.7f, 1},
     {0.6f, 0.4f, 1.0f, 1}},
    {"gamma raises to its inverse",
     [](RenderParams& p) {
         // Each channel is raised to 1/gamma: 0.25^(1/2) = 0.5, 0.25^2 = 0.0625; green keeps the
         // off gamma 1.
         p.gammaRGB[0] = 2.0f;
         p.gammaRGB[2] = 0.5f;
     },
     {0.25f, 0.25f, 0.25f, 1},
     {0.5f, 0.25f, 0.0625f, 1}},
    {"gamma 0 uses exponent 100", [](RenderParams& p) { p.gammaRGB[0] = 0.0f; }, {0.99f, 0.99f, 0.0f, 1},
     {0.366032f, 0.99f, 0.0f, 1}},
    {"push/pull raises every channel", [](RenderParams& p) { p.pushPull = 2.0f; }, {0.25f, 0.64f, 1.0f, 1},
     {0.5f, 0.8f, 1.0f, 1}},
    {"push/pull 0 uses exponent 100", [](RenderParams& p) { p.pushPull = 0.0f; }, {0.99f, 0.99f, 0.0f, 1},
     {0.366032f, 0.366032f, 0.0f, 1}},
    {"saturation -1 nearly greys", [](RenderParams& p) { p.saturation = -1.0f; }, {1.0f, 0.0f, 0.0f, 1},
     {0.3077625f, 0.2952625f, 0.2952625f, 1}},
    {"saturation +1 scales chroma by 2.51", [](RenderParams& p) { p.saturation = 1.0f; }, {1.0f, 0.0f, 0.0f, 1},
     {2.05851f, -0.45149f, -0.45149f, 1}},
    {"temperature multiplies",
     [](RenderParams& p) {
         // Grey 0.5 times each factor, the same factors the preparation test expects for
         // temperature 750.
         p.temperatureRGB[0] = 1.035f;
         p.temperatureRGB[1] = 0.995f;
         p.temperatureRGB[2] = 0.93f;
     },
     {0.5f, 0.5f, 0.5f, 1},
     {0.5175f, 0.4975f, 0.465f, 1}},
    {"subtractive works on the inverted colour", [](RenderParams& p) { p.subtractiveRGB[0] = 0.8f; },
     {0.5f, 0.5f, 0.5f, 1}, {0.6f, 0.5f, 0.5f, 1}},
    {"temperature before subtractive",
     [](RenderParams& p) {
         // 0.5·0.8 = 0.4, then 1 − 0.5·(1 − 0.4) = 0.7; subtractive first would give 0.75·0.8 =
         // 0.6.
         p.temperatureRGB[0] = 0.8f;
         p.subtractiveRGB[0] = 0.5f;
     },
     {0.5f, 0.5f, 0.5f, 1},
     {0.7f, 0.5f, 0.5f, 1}},
    {"printer lights add",
     [](RenderParams& p) {
         // 0.4 + 0.1, 0.4 − 0.1, and 0.6 + 0.6 = 1.2, which comes out as 1.
         p.printerLightsRGB[0] = 0.1f;
         p.printerLightsRGB[1] = -0.1f;
         p.printerLightsRGB[2] = 0.6f;
     },
     {0.4f, 0.4f, 0.6f, 1},
     {0.5f, 0.3f, 1.0f, 1}},
    {"printer lights before lift",
     [](RenderParams& p) {
         // Lights first: 0 + 0.5 = 0.5, lifted to 0.5 + 0.5·(1 − 0.5) = 0.75; lift first would
         // reach 1.
         setAll(p.printerLightsRGB, 0.5f);
         setAll(p.liftRGB, 0.5f);
     },
     {0.0f, 0.0f, 0.0f, 1},
     {0.75f, 0.75f, 0.75f, 1}},
    {"lift before gain",
     [](RenderParams& p) {
         // Black lifts to 0.5 and gain halves it to 0.25; gain first would leave 0.5.
         setAll(p.liftRGB, 0.5f);
         setAll(p.gainRGB, 0.5f);
     },
     {0.0f, 0.0f, 0.0f, 1},
     {0.25f, 0.25f, 0.25f, 1}},
    {"gain before gamma",
     [](RenderParams& p) {
         // 0.5·0.5 = 0.25, then 0.25^(1/2) = 0.5; gamma first would give about 0.354.
         setAll(p.gainRGB, 0.5f);
         setAll(p.gammaRGB, 2.0f);
     },
     {0.5f, 0.5f, 0.5f, 1},
     {0.5f, 0.5f, 0.5f, 1}},
    {"crunch on grey", [](RenderParams& p) { p.crunchAmount = 1.0f; }, {0.5f, 0.5f, 0.5f, 1},
     {0.562722f, 0.562722f, 0.562722f, 1}},
    {"crunch on colour", [](RenderParams& p) { p.crunchAmount = 0.5f; }, {0.2f, 0.6f, 0.9f, 1},
     {0.224976f, 0.637465f, 0.914049f, 1}},
    {"crunch of negative luma stays finite", [](RenderParams& p) { p.crunchAmount = 1.0f; },
     {-0.5f, -0.5f, -0.5f, 1}, {0.25f, 0.25f, 0.25f, 1}},
    {"global blend weighs graded against ungraded",
     [](RenderParams& p) {
         // Graded 0.5 and ungraded 0.25 meet halfway at blend 0.5.
         setAll(p.gainRGB, 2.0f);
         p.globalBlend = 0.5f;
     },
     {0.25f, 0.25f, 0.25f, 1},
     {0.375f, 0.375f, 0.375f, 1}},
    {"global blend 0 gives the ungraded colour",
     [](RenderParams& p) {
         // With blend 0 the input comes back even outside 0..1, so the clamp seen in the all-off
         // cases does not reach the ungraded colour.
         setAll(p.gainRGB, 2.0f);
         p.globalBlend = 0.0f;
     },
     {0.25f, 1.5f, -0.25f, 1},
     {0.25f, 1.5f, -0.25f, 1}},
    {"output transform 1 decodes LogC3 to ACEScg", [](RenderParams& p) { p.outputMode = 1; },
     {0.391007f, 0.391007f, 0.391007f, 1}, {0.18f, 0.18f, 0.18f, 1}},
    {"output transform 2 decodes LogC3 to ACES 2065-1", [](RenderParams& p) { p.outputMode = 2; },
     {0.391007f, 0.391007f, 0.391007f, 1}, {0.18f, 0.18f, 0.18f, 1}},
    {"input transform 1 encodes ACEScg to LogC3", [](RenderParams& p) { p.inputMode = 1; },
     {0.18f, 0.18f, 0.18f, 1}, {0.391007f, 0.391007f, 0.391007f, 1}},
    {"input transform 2 encodes ACES 2065-1 to LogC3", [](RenderParams& p) { p.inputMode = 2; },
     {0.18f, 0.18f, 0.18f, 1}, {0.391007f, 0.391007f, 0.391007f, 1}},
};

class StageTest : public testing::TestWithParam<StageCase>
{};

TEST_P(StageTest, GradesAsWorkedOutByHand)
{
    const StageCase& stage = GetParam();
    // Starting from all off, each row isolates its stage; the saturation rows, for example, both
    // fit out = L + k·(c − L) with L = 0.299 for pure red, k = 0.0125 at −1 and k = 2.51 at +1.
    RenderParams params = allOffParams();
    stage.setUp(params);
    expectColourNear(grade(stage.input, params), stage.expected, 2e-6f);
}

// Parameterised test names may hold only letters, digits and underscores, so every other character
// of the case name becomes '_'.
INSTANTIATE_TEST_SUITE_P(Stages, StageTest, testing::ValuesIn(kStageCases),
                         [](const testing::TestParamInfo<StageCase>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST(PixelKernelTest, NeutralControlsLeaveInRangeColoursUnchanged)
{
    const RenderParams params = allOffParams();
    // Steps of 0.125 and 0.25 are exact, so r and g reach 1 exactly and 1 − r stays in range.
    for (float r = 0.0f; r <= 1.0f; r += 0.125f)
        for (float g = 0.0f; g <= 1.0f; g += 0.25f)
            expectColourNear(grade({r, g, 1.0f - r, 0.5f}, params), {r, g, 1.0f - r, 0.5f}, 1e-6f);
}

constexpr AffineMap kHalfMap = {{{0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 0.5f}}, {0, 0, 0}};
constexpr AffineMap kZeroMap = {{{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}};

// The red limit blends with the incoming pixel, green and blue with the
// colour after the previous limit; an amount of 1 switches a limit off.
TEST(PixelKernelTest, GamutLimitsChainTheirBlends)
{
    const std::vector<float> half = latticeOf(kHalfMap, 2);
    const std::vector<float> zero = latticeOf(kZeroMap, 2);
    RenderParams params = allOffParams();
    params.gamutLutR = half.data();
    params.gamutLutRDim = 2;
    // An amount a keeps a of the incoming colour and takes 1 − a from the table.
    params.gamutAmount[0] = 0.25f;
    params.gamutLutG = zero.data();
    params.gamutLutGDim = 2;
    params.gamutAmount[1] = 0.5f;
    params.gamutLutB = zero.data();
    params.gamutLutBDim = 2;
    params.gamutAmount[2] = 1.0f;
    // red: 0.75 · 0.5p + 0.25p = 0.625p; green: 0.5 of that; blue: unchanged.
    expectColourNear(grade({0.4f, 0.8f, 0.2f, 1}, params), {0.125f, 0.25f, 0.0625f, 1}, 1e-6f);
}

TEST(PixelKernelTest, InputLutAppliesOnlyInLutMode)
{
    const std::vector<float> skewed = latticeOf(kSkewedMap, 5);
    RenderParams params = allOffParams();
    params.idtLut = skewed.data();
    params.idtLutDim = 5;
    const rgba pixel = {0.2f, 0.5f, 0.8f, 1};
    // Modes 0, 3 and −1 all read the table; mode 1 below ignores it and encodes grey 0.18 as
    // 0.391007, as its stage case does.
    for (const int mode : {0, 3, -1}) {
        params.inputMode = mode;
        expectColourNear(grade(pixel, params), kSkewedMap(pixel), 2e-6f);
    }
    params.inputMode = 1;
    expectColourNear(grade({0.18f, 0.18f, 0.18f, 1}, params), {0.391007f, 0.391007f, 0.391007f, 1}, 2e-6f);
}

TEST(PixelKernelTest, OutputTransformAlsoAppliesToTheUngradedColour)
{
    const std::vector<float> skewed = latticeOf(kSkewedMap, 3);
    RenderParams params = allOffParams();
    params.outputLut = skewed.data();
    params.outputLutDim = 3;
    setAll(params.gainRGB, 2.0f);
    const rgba pixel = {0.2f, 0.25f, 0.3f, 1};
    const rgba graded = {0.4f, 0.5f, 0.6f, 1};

    // Blend 0 returns the ungraded colour, yet the output table still maps it.
    params.globalBlend = 0.0f;
    expectColourNear(grade(pixel, params), kSkewedMap(pixel), 2e-6f);
    params.globalBlend = 0.5f;
    const rgba outGraded = kSkewedMap(graded);
    const rgba outPixel = kSkewedMap(pixel);
    expectColourNear(grade(pixel, params),
                     {0.5f * (outGraded.r + outPixel.r), 0.5f * (outGraded.g + outPixel.g),
                      0.5f * (outGraded.b + outPixel.b), 1},
                     2e-6f);
    // Mode 7 leaves the output table in charge: at blend 1 the result is the map of the graded
    // colour.
    params.outputMode = 7;
    params.globalBlend = 1.0f;
    expectColourNear(grade(pixel, params), outGraded, 2e-6f);
}

// Two entries: red halves, green is the identity, blue is inverted; each
// channel must read its own curve.
TEST(PixelKernelTest, ContrastCurveReadsEachChannelsOwnCurve)
{
    // Entries are (0, 0, 1) then (0.5, 1, 0): at 0.4 red reads 0.2, at 0.6 green reads 0.6, at 0.2
    // blue reads 1 − 0.2 = 0.8.
    const float curve[6] = {0.0f, 0.0f, 1.0f, 0.5f, 1.0f, 0.0f};
    RenderParams params = allOffParams();
    params.contrastLut = curve;
    params.contrastLutDim = 2;
    params.contrastIntensity = 1.0f;
    expectColourNear(grade({0.4f, 0.6f, 0.2f, 1}, params), {0.2f, 0.6f, 0.8f, 1}, 1e-6f);
    // Half intensity averages curve and input: red (0.2 + 0.4)/2 = 0.3, blue (0.8 + 0.2)/2 = 0.5.
    params.contrastIntensity = 0.5f;
    expectColourNear(grade({0.4f, 0.6f, 0.2f, 1}, params), {0.3f, 0.6f, 0.5f, 1}, 1e-6f);
}

TEST(PixelKernelTest, LookLutsBlendByIntensityInOrder)
{
    const std::vector<float> half = latticeOf(kHalfMap, 2);
    const std::vector<float> skewed = latticeOf(kSkewedMap, 9);
    const rgba pixel = {0.2f, 0.5f, 0.8f, 1};
    struct Slot
    {
        // Pointers to members, so one loop can exercise the negative, print and post-process slots
        // alike.
        const float* RenderParams::*table;
        std::uint32_t RenderParams::*dim;
        float RenderParams::*intensity;
    };
    const Slot slots[] = {
        {&RenderParams::negativeLut, &RenderParams::negativeLutDim, &RenderParams::negativeIntensity},
        {&RenderParams::printLut, &RenderParams::printLutDim, &RenderParams::printIntensity},
        {&RenderParams::postProcessLut, &RenderParams::postProcessLutDim, &RenderParams::postProcessIntensity},
    };
    for (const Slot& slot : slots) {
        RenderParams params = allOffParams();
        params.*slot.table = skewed.data();
        params.*slot.dim = 9;
        // Intensity 0.5 gives the midpoint of input and mapped colour; 0 gives the input back.
        params.*slot.intensity = 0.5f;
        const rgba mapped = kSkewedMap(pixel);
        expectColourNear(grade(pixel, params),
                         {0.5f * (pixel.r + mapped.r), 0.5f * (pixel.g + mapped.g), 0.5f * (pixel.b + mapped.b), 1},
                         2e-6f);
        params.*slot.intensity = 0.0f;
        expectColourNear(grade(pixel, params), pixel, 1e-6f);
    }
    // Each slot before the next: skewed(half(p)) differs from half(skewed(p)).
    for (int first = 0; first < 2; ++first) {
        RenderParams params = allOffParams();
        // Half map in one slot, skewed map in the slot after it, both at full intensity.
        params.*slots[first].table = half.data();
        params.*slots[first].dim = 2;
        params.*slots[first].intensity = 1.0f;
        params.*slots[first + 1].table = skewed.data();
        params.*slots[first + 1].dim = 9;
        params.*slots[first + 1].intensity = 1.0f;
        expectColourNear(grade(pixel, params), kSkewedMap(kHalfMap(pixel)), 2e-6f);
    }
}

TEST(PixelKernelTest, ZonesReplaceTheGradedColourWithoutBlend)
{
    const std::vector<float> skewed = latticeOf(kSkewedMap, 3);
    const std::vector<float> half = latticeOf(kHalfMap, 2);
    RenderParams params = allOffParams();
    params.zonesLut = skewed.data();
    params.zonesLutDim = 3;
    params.postProcessLut = half.data();
    params.postProcessLutDim = 2;
    params.postProcessIntensity = 1.0f;
    const rgba pixel = {0.6f, 0.3f, 0.9f, 1};
    // The post-process half map acts first and the zones table second, at full strength with no
    // intensity set for zones.
    expectColourNear(grade(pixel, params), kSkewedMap(kHalfMap(pixel)), 2e-6f);
}

class OverlayTest : public testing::Test
{
protected:
    static constexpr int kWidth = 3;
    static constexpr int kHeight = 2;
    RenderParams params = allOffParams();
    // Every pixel reads (51, 102, 153)/255 = (0.2, 0.4, 0.6), with alpha 0.
    std::vector<std::uint8_t> testImage = solidImage(kWidth, kHeight, 51, 102, 153, 0);
    // Reads (1, 0, 0.2); its alpha 0 keeps it from showing until a test raises it.
    std::vector<std::uint8_t> guideImage = solidImage(kWidth, kHeight, 255, 0, 51, 0);

    void SetUp() override
    {
        // Gain 2 and blend 0.5 turn an ungraded 0.25 into 0.375.
        setAll(params.gainRGB, 2.0f);
        params.globalBlend = 0.5f;
    }

    void useTestImage()
    {
        params.testImage = testImage.data();
        // Sizes are in bytes, four per pixel.
        params.testImageSize = static_cast<std::uint32_t>(testImage.size());
    }

    void useGuideImage()
    {
        params.guideImage = guideImage.data();
        params.guideImageSize = static_cast<std::uint32_t>(guideImage.size());
    }
};

TEST_F(OverlayTest, TestImageReplacesTheColourBeforeGrading)
{
    // Alpha 0.25 comes from the input pixel, not the image's 0.
    useTestImage();
    // (0.2, 0.4, 0.6) graded ×2 to (0.4, 0.8, 1), blended half with itself.
    expectColourNear(grade({0.9f, 0.9f, 0.9f, 0.25f}, params, 2, 1, kWidth), {0.3f, 0.6f, 0.8f, 0.25f}, 1e-6f);
}

TEST_F(OverlayTest, GuideWithAlphaReplacesTheBlendedResult)
{
    useGuideImage();
    // Byte 4·(y·width + x) + 3 is the alpha of pixel (2, 1); even 1 out of 255 replaces the colour
    // with the guide's (1, 0, 0.2), not blended.
    guideImage[4 * (1 * kWidth + 2) + 3] = 1;
    expectColourNear(grade({0.25f, 0.25f, 0.25f, 0.5f}, params, 2, 1, kWidth), {1.0f, 0.0f, 0.2f, 0.5f}, 1e-6f);
    // Transparent guide pixels leave the graded colour.
    expectColourNear(grade({0.25f, 0.25f, 0.25f, 0.5f}, params, 1, 1, kWidth), {0.375f, 0.375f, 0.375f, 0.5f}, 1e-6f);
}

TEST_F(OverlayTest, NoOverlaySkipsBothImages)
{
    useTestImage();
    useGuideImage();
    // Pixel (0, 0) gets an opaque guide, yet noOverlay still grades it as if no image were set.
    guideImage[3] = 255;
    expectColourNear(grade({0.25f, 0.25f, 0.25f, 1}, params, 0, 0, kWidth, true), {0.375f, 0.375f, 0.375f, 1}, 1e-6f);
}

// Pixels outside the images' bytes, such as those of a source whose bounds
// do not start at the frame's origin, are graded without either image.
TEST_F(OverlayTest, PixelsOutsideTheImagesSkipThem)
{
    useTestImage();
    useGuideImage();
    for (std::size_t i = 3; i < guideImage.size(); i += 4)
        guideImage[i] = 255;
    struct Position
    {
        int x;
        int y;
    };
    // Each position lies before or past a row or column; 1 << 30 makes 4·(y·width + x) too large
    // for an int.
    for (const Position position : {Position{-1, 0}, Position{0, -1}, Position{kWidth, 0}, Position{0, kHeight},
                                    Position{-1, kHeight}, Position{1 << 30, 1 << 30}}) {
        SCOPED_TRACE(testing::Message() << position.x << ", " << position.y);
        expectColourNear(grade({0.25f, 0.25f, 0.25f, 1}, params, position.x, position.y, kWidth),
                         {0.375f, 0.375f, 0.375f, 1}, 1e-6f);
    }
    // An image shorter than the frame it claims is read only as far as it goes.
    params.testImageSize = 4 * kWidth;
    // Size 0 turns the guide off, and the test image now covers only row 0.
    params.guideImageSize = 0;
    // Row 1 lies past the 4·kWidth bytes left, so it grades the input; row 0 still takes the test
    // image.
    expectColourNear(grade({0.25f, 0.25f, 0.25f, 1}, params, 0, 1, kWidth), {0.375f, 0.375f, 0.375f, 1}, 1e-6f);
    expectColourNear(grade({0.9f, 0.9f, 0.9f, 1}, params, 0, 0, kWidth), {0.3f, 0.6f, 0.8f, 1}, 1e-6f);
}

// Every LUT stage active: non-finite pixels must neither read outside a
// table nor leave the kernel as NaN.
TEST(PixelKernelTest, NonFinitePixelsStayInsideEveryTable)
{
    const std::vector<float> skewed = latticeOf(kSkewedMap, 4);
    // Both entries repeat 0 then 1 across r, g and b, so the curve is the identity on every
    // channel.
    const float curve[6] = {0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    RenderParams params = allOffParams();
    for (const float** table : {&params.gamutLutR, &params.gamutLutG, &params.gamutLutB, &params.idtLut,
                                &params.negativeLut, &params.printLut, &params.postProcessLut, &params.outputLut})
        *table = skewed.data();
    for (std::uint32_t* dim : {&params.gamutLutRDim, &params.gamutLutGDim, &params.gamutLutBDim, &params.idtLutDim,
                               &params.negativeLutDim, &params.printLutDim, &params.postProcessLutDim,
                               &params.outputLutDim})
        *dim = 4;
    params.contrastLut = curve;
    params.contrastLutDim = 2;
    // Every stage that reads a table or mixes colours is on, at half strength.
    params.crunchAmount = 0.5f;
    params.contrastIntensity = params.negativeIntensity = params.printIntensity = params.postProcessIntensity = 0.5f;
    params.globalBlend = 0.5f;
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    constexpr float inf = std::numeric_limits<float>::infinity();
    // Without any table the ungraded colour keeps the non-finite values; a
    // blend of 1 must not mix them back in.
    for (const RenderParams& block : {params, allOffParams()})
        for (const rgba pixel : {rgba{nan, nan, nan, 1}, rgba{nan, 0.5f, -inf, 1}, rgba{inf, -inf, 1e38f, 1}}) {
            // Both the fully loaded block and the all-off block must give finite channels.
            const rgba out = grade(pixel, block);
            EXPECT_TRUE(std::isfinite(out.r) && std::isfinite(out.g) && std::isfinite(out.b))
                << out.r << ", " << out.g << ", " << out.b;
        }
}

} // namespace
