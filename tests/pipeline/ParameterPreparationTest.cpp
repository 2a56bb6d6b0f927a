/*
 * Tests preprocessParams, which reduces a PluginParams snapshot to the RenderParams block that
 * processPixel reads. Each ReductionCase enables one stage of disabledSnapshot() and applies its
 * expected change to the off block. The two blocks are then compared field by field, so a stray
 * write, or a disabled stage that leaks, shows by name. Further tests check that a reused block is
 * rebuilt in full, that neutral controls give exactly neutral factors, and that whole snapshots
 * grade pixels as worked out by hand. Enabled gamut limits are expected to point at tables from
 * the LUT cache.
 */
#include "CaseNames.h"
#include "KernelFixtures.h"
#include "SnapshotFixtures.h"

#include "shared/LUTCache.h"
#include "shared/LUTNameTables.h"
#include "sources/ParameterPreparation.h"
#include "sources/PixelKernel.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>

namespace {

constexpr Rational kOne = {1, 1};

// Each block here is prepared with arguments 16 and 9; the reuse test passes 1 and 1 and expects
// the same off block.
RenderParams prepared(const PluginParams& snapshot)
{
    RenderParams block;
    preprocessParams(snapshot, 16, 9, block);
    return block;
}

// Compared within four units in the last place, since hand-worked factors such as 1.035 come out
// of float arithmetic.
void expectChannelsEqual(const float (&actual)[3], const float (&expected)[3], const char* field)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(actual[i], expected[i]) << field << "[" << i << "]";
}

// Field by field, so that a value written into the wrong field shows by name.
void expectBlocksEqual(const RenderParams& actual, const RenderParams& expected)
{
// #field turns the member name into the message text.
#define EXPECT_CHANNELS(field) expectChannelsEqual(actual.field, expected.field, #field)
#define EXPECT_SCALAR(field) EXPECT_FLOAT_EQ(actual.field, expected.field) << #field
#define EXPECT_SAME(field) EXPECT_EQ(actual.field, expected.field) << #field
    EXPECT_CHANNELS(liftRGB);
    EXPECT_CHANNELS(gammaRGB);
    EXPECT_CHANNELS(gamutAmount);
    EXPECT_CHANNELS(gainRGB);
    EXPECT_CHANNELS(temperatureRGB);
    EXPECT_SCALAR(saturation);
    EXPECT_CHANNELS(printerLightsRGB);
    EXPECT_SCALAR(pushPull);
    EXPECT_CHANNELS(subtractiveRGB);
    EXPECT_SCALAR(crunchAmount);
    EXPECT_SCALAR(globalBlend);
    // Pointers, table edges, image sizes and modes must match exactly: an enabled limit's pointer
    // must be the cache's own table, and a disabled one null.
    EXPECT_SAME(guideImage);
    EXPECT_SAME(idtLut);
    EXPECT_SAME(contrastLut);
    EXPECT_SAME(negativeLut);
    EXPECT_SAME(printLut);
    EXPECT_SAME(outputLut);
    EXPECT_SAME(postProcessLut);
    EXPECT_SAME(gamutLutR);
    EXPECT_SAME(gamutLutG);
    EXPECT_SAME(gamutLutB);
    EXPECT_SAME(zonesLut);
    EXPECT_SAME(idtLutDim);
    EXPECT_SAME(contrastLutDim);
    EXPECT_SAME(negativeLutDim);
    EXPECT_SAME(printLutDim);
    EXPECT_SAME(outputLutDim);
    EXPECT_SAME(postProcessLutDim);
    EXPECT_SAME(gamutLutRDim);
    EXPECT_SAME(gamutLutGDim);
    EXPECT_SAME(gamutLutBDim);
    EXPECT_SAME(zonesLutDim);
    EXPECT_SAME(testImageSize);
    EXPECT_SAME(guideImageSize);
    EXPECT_SCALAR(contrastIntensity);
    EXPECT_SCALAR(negativeIntensity);
    EXPECT_SCALAR(printIntensity);
    EXPECT_SCALAR(postProcessIntensity);
    EXPECT_SAME(testImage);
    EXPECT_SAME(inputMode);
    EXPECT_SAME(outputMode);
#undef EXPECT_CHANNELS
#undef EXPECT_SCALAR
#undef EXPECT_SAME
}

// The block of a snapshot with every stage off: the off value of each field,
// with the post-process intensity that is carried through regardless.
RenderParams offBlockFor(const PluginParams& snapshot)
{
    // allOffParams value-initialises the block, so tables and images are null and every field but
    // gamma, gain, temperature, subtractive, push/pull and blend is 0.
    RenderParams block = allOffParams();
    // Taken from the snapshot whatever its enabled flag, which the post-process reduction case
    // relies on.
    block.postProcessIntensity = snapshot.postProcessIntensity;
    return block;
}

void setChannels(float (&field)[3], float r, float g, float b)
{
    field[0] = r;
    field[1] = g;
    field[2] = b;
}

struct ReductionCase
{
    const char* name;
    std::function<void(PluginParams&)> enable; // applied to disabledSnapshot()
    std::function<void(RenderParams&)> expect; // applied to the off block
};

// An enabled gamut limit takes its channel's table from the LUT cache.
void cachedGamutTable(const LUT& row, const float*& table, std::uint32_t& size)
{
    // The key is 'GAMUT LIMIT/' plus the row's file name plus '.cube'; the expected pointer and
    // edge are the cached loader's own, which the block must hold unchanged.
    const LUTLoader* loader = getCachedLUT("GAMUT LIMIT/" + row.file.string() + ".cube");
    table = loader->getPtr();
    size = loader->getDimensions();
}

// Expected factors worked out by hand from each control's definition.
const ReductionCase kReductionCases[] = {
    {"lift adds the master to each channel",
     [](PluginParams& p) {
         // Master plus each channel: 0.2 + 0.1 = 0.3, 0.2 − 0.3 = −0.1, 0.2 + 0.5 = 0.7.
         p.liftEnabled = true;
         p.liftMaster = 0.2f;
         p.liftR = 0.1f;
         p.liftG = -0.3f;
         p.liftB = 0.5f;
     },
     [](RenderParams& b) { setChannels(b.liftRGB, 0.3f, -0.1f, 0.7f); }},
    {"gamma multiplies the master into each channel",
     [](PluginParams& p) {
         // Master times each channel: 0.5·2 = 1, 0.5·1 = 0.5, 0.5·0.4 = 0.2.
         p.gammaEnabled = true;
         p.gammaMaster = 0.5f;
         p.gammaR = 2.0f;
         p.gammaG = 1.0f;
         p.gammaB = 0.4f;
     },
     [](RenderParams& b) { setChannels(b.gammaRGB, 1.0f, 0.5f, 0.2f); }},
    {"gain multiplies the master into each channel",
     [](PluginParams& p) {
         // 1.5·2 = 3, 1.5·0 = 0 and 1.5·0.5 = 0.75; the factor 3 is expected as is, not clamped.
         p.gainEnabled = true;
         p.gainMaster = 1.5f;
         p.gainR = 2.0f;
         p.gainG = 0.0f;
         p.gainB = 0.5f;
     },
     [](RenderParams& b) { setChannels(b.gainRGB, 3.0f, 0.0f, 0.75f); }},
    {"gain master 0 blacks out every channel",
     [](PluginParams& p) {
         // Only the master is set, yet every channel must come out 0, whatever per-channel gains
         // the disabled snapshot holds.
         p.gainEnabled = true;
         p.gainMaster = 0.0f;
     },
     [](RenderParams& b) { setChannels(b.gainRGB, 0.0f, 0.0f, 0.0f); }},
    {"printer lights add the master to each channel",
     [](PluginParams& p) {
         // −0.25 + 0.5 = 0.25, −0.25 + 0 = −0.25, −0.25 + 0.25 = 0.
         p.printerLightsEnabled = true;
         p.printerLightMaster = -0.25f;
         p.printerLightR = 0.5f;
         p.printerLightG = 0.0f;
         p.printerLightB = 0.25f;
     },
     [](RenderParams& b) { setChannels(b.printerLightsRGB, 0.25f, -0.25f, 0.0f); }},
    {"cmy scales cyan magenta yellow onto red green blue",
     [](PluginParams& p) {
         // Cyan, magenta and yellow scale red, green and blue: 0.5·1.5 = 0.75, 0.5·1 = 0.5, 0.5·0
         // = 0.
         p.cmyEnabled = true;
         p.cmyAmount = 0.5f;
         p.cmyC = 1.5f;
         p.cmyM = 1.0f;
         p.cmyY = 0.0f;
     },
     [](RenderParams& b) { setChannels(b.subtractiveRGB, 0.75f, 0.5f, 0.0f); }},
    {"push pull is copied",
     [](PluginParams& p) {
         p.pushPullEnabled = true;
         p.pushPull = 0.4f;
     },
     [](RenderParams& b) { b.pushPull = 0.4f; }},
    {"push pull 0 is kept for the kernel's steepest curve",
     [](PluginParams& p) {
         // The kernel's push/pull 0 case raises to the power 100, so preparation must pass 0 on
         // rather than treat it as unset.
         p.pushPullEnabled = true;
         p.pushPull = 0.0f;
     },
     [](RenderParams& b) { b.pushPull = 0.0f; }},
    {"temperature 750 warms",
     [](PluginParams& p) {
         // Each factor at 750 is halfway from 1 to its value at 1500: red 1 + 0.07/2, green 1 −
         // 0.01/2, blue 1 − 0.14/2.
         p.temperatureEnabled = true;
         p.temperature = 750.0f;
     },
     [](RenderParams& b) { setChannels(b.temperatureRGB, 1.035f, 0.995f, 0.93f); }},
    {"temperature -1500 is the coolest",
     [](PluginParams& p) {
         // −1500 mirrors 1500 about 1: each factor moves the same distance the other way.
         p.temperatureEnabled = true;
         p.temperature = -1500.0f;
     },
     [](RenderParams& b) { setChannels(b.temperatureRGB, 0.93f, 1.01f, 1.14f); }},
    {"temperature 1500 is the warmest",
     [](PluginParams& p) {
         p.temperatureEnabled = true;
         p.temperature = 1500.0f;
     },
     [](RenderParams& b) { setChannels(b.temperatureRGB, 1.07f, 0.99f, 0.86f); }},
    {"saturation -1 is copied",
     [](PluginParams& p) {
         // Negative values pass as they are; the kernel's −1 case still keeps 0.0125 of the
         // chroma.
         p.saturationEnabled = true;
         p.saturation = -1.0f;
     },
     [](RenderParams& b) { b.saturation = -1.0f; }},
    {"saturation 0.6 is copied",
     [](PluginParams& p) {
         p.saturationEnabled = true;
         p.saturation = 0.6f;
     },
     [](RenderParams& b) { b.saturation = 0.6f; }},
    {"crunch is copied",
     [](PluginParams& p) {
         p.crunchEnabled = true;
         p.crunchAmount = 0.7f;
     },
     [](RenderParams& b) { b.crunchAmount = 0.7f; }},
    {"each gamut amount follows its own flag",
     [](PluginParams& p) {
         // Red and blue stay disabled, so their tables stay null and their amounts 0, while green
         // gets its cached table.
         p.gamutGEnabled = true;
         p.gamutGAmount = 0.25f;
     },
     [](RenderParams& b) {
         setChannels(b.gamutAmount, 0.0f, 0.25f, 0.0f);
         cachedGamutTable(g_gamutGLUT, b.gamutLutG, b.gamutLutGDim);
     }},
    {"red and blue gamut amounts",
     [](PluginParams& p) {
         // Red's amount is 0 yet its table is still expected, so the flag, not the amount, decides
         // the lookup.
         p.gamutREnabled = p.gamutBEnabled = true;
         p.gamutRAmount = 0.0f;
         p.gamutBAmount = 1.0f;
     },
     [](RenderParams& b) {
         setChannels(b.gamutAmount, 0.0f, 0.0f, 1.0f);
         cachedGamutTable(g_gamutRLUT, b.gamutLutR, b.gamutLutRDim);
         cachedGamutTable(g_gamutBLUT, b.gamutLutB, b.gamutLutBDim);
     }},
    {"contrast intensity follows its flag",
     [](PluginParams& p) { p.contrastEnabled = true; },
     [](RenderParams& b) { b.contrastIntensity = 0.65f; }},
    {"negative intensity follows its flag",
     [](PluginParams& p) { p.negativeEnabled = true; },
     [](RenderParams& b) { b.negativeIntensity = 0.55f; }},
    {"print intensity follows its flag",
     [](PluginParams& p) { p.printEnabled = true; },
     [](RenderParams& b) { b.printIntensity = 0.85f; }},
    {"post process intensity is the same enabled or not",
     [](PluginParams& p) { p.postProcessEnabled = true; },
     [](RenderParams&) {}},
    {"global blend is copied",
     [](PluginParams& p) { p.globalBlendEnabled = true; },
     [](RenderParams& b) { b.globalBlend = 0.35f; }},
    {"global blend 0 is kept",
     [](PluginParams& p) {
         // 0 must survive as 0, not fall back to full strength.
         p.globalBlendEnabled = true;
         p.globalBlend = 0.0f;
     },
     [](RenderParams& b) { b.globalBlend = 0.0f; }},
    {"nuke transform modes are copied",
     [](PluginParams& p) {
         // Mode numbers pass through unchanged; the kernel tests give 1 and 2 their transforms.
         p.inputMode = 1;
         p.outputMode = 1;
     },
     [](RenderParams& b) { b.inputMode = b.outputMode = 1; }},
    {"baselight transform modes are copied",
     [](PluginParams& p) {
         p.inputMode = 2;
         p.outputMode = 2;
     },
     [](RenderParams& b) { b.inputMode = b.outputMode = 2; }},
};

// gtest prints a parameter through PrintTo, so a failing case shows its name instead of raw bytes.
void PrintTo(const ReductionCase& reduction, std::ostream* out)
{
    *out << reduction.name;
}

class ReductionTest : public testing::TestWithParam<ReductionCase>
{};

// Every other field keeps its off value: a reduction that writes the wrong
// field, or lets a disabled stage through, fails here.
TEST_P(ReductionTest, EnabledStageReducesAndTheRestStaysOff)
{
    // The off block is built after enabling, so it takes the snapshot's post-process intensity,
    // and only then does the case's change go on top.
    PluginParams snapshot = disabledSnapshot();
    GetParam().enable(snapshot);
    RenderParams expected = offBlockFor(snapshot);
    GetParam().expect(expected);
    expectBlocksEqual(prepared(snapshot), expected);
}

INSTANTIATE_TEST_SUITE_P(Steps, ReductionTest, testing::ValuesIn(kReductionCases),
                         caseName<ReductionCase>);

TEST(ParameterPreparationTest, EveryStageDisabledGivesTheOffBlock)
{
    const PluginParams snapshot = disabledSnapshot();
    expectBlocksEqual(prepared(snapshot), offBlockFor(snapshot));
}

// A reused block must not carry a table, an image or a value of the frame
// before: the kernels trust every size they find.
TEST(ParameterPreparationTest, EveryFieldIsRebuiltFromScratch)
{
    static const float table[3 * 8] = {};
    static const std::uint8_t image[4] = {};
    RenderParams block;
    // Every byte 0x7f: each float reads about 3.39e38 and each 32-bit integer 0x7f7f7f7f, values
    // no reduction here yields.
    std::memset(&block, 0x7f, sizeof block);
    // Pointer slots get real static addresses instead, so a table left in place differs from the
    // expected null without being a garbage pointer.
    for (const float** slot : {&block.idtLut, &block.contrastLut, &block.negativeLut, &block.printLut,
                               &block.outputLut, &block.postProcessLut, &block.gamutLutR, &block.gamutLutG,
                               &block.gamutLutB, &block.zonesLut})
        *slot = table;
    block.testImage = block.guideImage = image;

    const PluginParams snapshot = disabledSnapshot();
    preprocessParams(snapshot, 1, 1, block);
    expectBlocksEqual(block, offBlockFor(snapshot));
}

// The kernel skips a power whose exponent is exactly 1, and temperature 0
// must not tint: the neutral factors have to come out exact, not merely close.
TEST(ParameterPreparationTest, NeutralControlsGiveExactlyNeutralFactors)
{
    const RenderParams block = prepared(neutralSnapshot());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(block.liftRGB[i], 0.0f);
        EXPECT_EQ(block.gammaRGB[i], 1.0f);
        EXPECT_EQ(block.gainRGB[i], 1.0f);
        EXPECT_EQ(block.printerLightsRGB[i], 0.0f);
        EXPECT_EQ(block.temperatureRGB[i], 1.0f);
        EXPECT_EQ(block.subtractiveRGB[i], 1.0f);
        // A gamut amount of 1 leaves a limit switched off in the kernel.
        EXPECT_EQ(block.gamutAmount[i], 1.0f);
    }
    EXPECT_EQ(block.pushPull, 1.0f);
    EXPECT_EQ(block.saturation, 0.0f);
    EXPECT_EQ(block.crunchAmount, 0.0f);
    EXPECT_EQ(block.globalBlend, 1.0f);
}

rgba grade(const rgba& pixel, const RenderParams& block)
{
    return processPixel(pixel, block, 0, 0, 1, 1, kOne, kOne, false);
}

void expectColourNear(rgba actual, rgba expected, float tolerance)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    // Alpha is compared exactly, since no stage is expected to touch it.
    EXPECT_EQ(actual.a, expected.a);
}

// The look of a freshly applied effect, and the look with every stage
// bypassed, return every in-range colour as it came in.
TEST(ParameterPreparationTest, NeutralAndDisabledSnapshotsLeaveInRangePixelsUnchanged)
{
    for (const PluginParams& snapshot : {neutralSnapshot(), disabledSnapshot()}) {
        const RenderParams block = prepared(snapshot);
        // Steps of 0.0625 and 0.125 are exact in binary, so the loops end on exactly 1.
        for (float r = 0.0f; r <= 1.0f; r += 0.0625f)
            for (float g = 0.0f; g <= 1.0f; g += 0.125f)
                for (float b : {0.0f, 1e-6f, 0.18f, 0.5f, 0.999f, 1.0f})
                    expectColourNear(grade({r, g, b, 0.75f}, block), {r, g, b, 0.75f}, 1e-6f);
    }
}

TEST(ParameterPreparationTest, NeutralSnapshotClampsOutOfRangePixels)
{
    const RenderParams block = prepared(neutralSnapshot());
    // Colour clamps to 0..1, but alpha 2 comes back as 2.
    expectColourNear(grade({1.5f, -0.25f, 0.5f, 2.0f}, block), {1.0f, 0.0f, 0.5f, 2.0f}, 1e-6f);
    expectColourNear(grade({1e30f, -1e30f, 1.0f, 0.0f}, block),
                     {1.0f, 0.0f, 1.0f, 0.0f}, 1e-6f);
}

struct LookCase
{
    const char* name;
    std::function<void(PluginParams&)> change; // applied to neutralSnapshot()
    rgba input;
    rgba expected;
};

// From snapshot values through the block to a graded pixel, worked out by
// hand: the controls mean what their labels say.
const LookCase kLookCases[] = {
    {"lift master 0.2 and red 0.1 lift black red to 0.3",
     [](PluginParams& p) {
         // Black becomes the lift itself: 0.2 + 0.1 on red, 0.2 on green and blue.
         p.liftMaster = 0.2f;
         p.liftR = 0.1f;
     },
     {0.0f, 0.0f, 0.0f, 1}, {0.3f, 0.2f, 0.2f, 1}},
    {"gain master 0.5 and green 2 keep green",
     [](PluginParams& p) {
         // Gain factors are 0.5·2 = 1 on green and 0.5 elsewhere: 0.8 stays on green and halves to
         // 0.4 on red and blue.
         p.gainMaster = 0.5f;
         p.gainG = 2.0f;
     },
     {0.8f, 0.8f, 0.8f, 1}, {0.4f, 0.8f, 0.4f, 1}},
    {"temperature 750 warms grey", [](PluginParams& p) { p.temperature = 750.0f; }, {0.5f, 0.5f, 0.5f, 1},
     {0.5175f, 0.4975f, 0.465f, 1}},
    {"half cyan brightens red", [](PluginParams& p) { p.cmyC = 0.5f; }, {0.5f, 0.5f, 0.5f, 1},
     {0.75f, 0.5f, 0.5f, 1}},
    {"bypassed gain with blend half has no effect",
     [](PluginParams& p) {
         // With gain bypassed, graded and ungraded are both 0.25, so any blend gives 0.25.
         p.gainEnabled = false;
         p.gainMaster = 2.0f;
         p.globalBlend = 0.5f;
     },
     {0.25f, 0.25f, 0.25f, 1}, {0.25f, 0.25f, 0.25f, 1}},
    {"global blend half averages graded and ungraded",
     [](PluginParams& p) {
         // 0.25·2 = 0.5 graded; half of 0.5 plus half of 0.25 is 0.375.
         p.gainMaster = 2.0f;
         p.globalBlend = 0.5f;
     },
     {0.25f, 0.25f, 0.25f, 1}, {0.375f, 0.375f, 0.375f, 1}},
    {"disabled global blend grades fully",
     [](PluginParams& p) {
         p.gainMaster = 2.0f;
         p.globalBlend = 0.0f;
         // A disabled blend ignores its 0 and grades fully: 0.25·2 = 0.5.
         p.globalBlendEnabled = false;
     },
     {0.25f, 0.25f, 0.25f, 1}, {0.5f, 0.5f, 0.5f, 1}},
};

void PrintTo(const LookCase& look, std::ostream* out)
{
    *out << look.name;
}

class LookTest : public testing::TestWithParam<LookCase>
{};

TEST_P(LookTest, SnapshotGradesAsWorkedOutByHand)
{
    PluginParams snapshot = neutralSnapshot();
    GetParam().change(snapshot);
    expectColourNear(grade(GetParam().input, prepared(snapshot)), GetParam().expected, 2e-6f);
}

INSTANTIATE_TEST_SUITE_P(Looks, LookTest, testing::ValuesIn(kLookCases),
                         caseName<LookCase>);

} // namespace
