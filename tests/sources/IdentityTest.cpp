/*
 * Checks when the effect reports itself as an identity, passing the source clip through unchanged
 * at the asked time. A table of control changes, each applied over a look whose output profile is
 * the placeholder row 0, says whether the look should still be an identity. The table test creates
 * and destroys one instance per row. Two more tests check that keyframed values are read at the
 * frame asked about, and that on an ACES host the built-in conversion alone rules identity out.
 */
#include "InstanceFixture.h"

namespace {

using Value = testhost::PropertyStore::Value;

// One set of control changes and whether the look should stay an identity after it.
struct IdentityRow {
    const char *description;
    testhost::ParamValues changes; // over a look at its defaults with no output LUT
    bool identity;
};

// The true rows change a control without changing pixels: gamut limits left at their default full
// amount, a post-process at 0, an amount whose toggle is off, a negative palette with no stock
// chosen, bypass toggles on their own, and a blend of an unchanged look.
const IdentityRow kRows[] = {
    {"defaults without LUTs", {}, true},
    {"default output row", {{"outputProfileOptions", 2}}, false},
    {"input profile", {{"idtProfile", 1}}, false},
    {"printer lights all", {{"PrinterLight", 0.1}}, false},
    {"printer lights red", {{"PrinterLightR", 0.1}}, false},
    {"printer lights green", {{"PrinterLightG", -0.1}}, false},
    {"printer lights blue", {{"PrinterLightB", 0.1}}, false},
    {"lift", {{"lift", 0.1}}, false},
    {"bypassed lift red", {{"liftR", 0.5}, {"liftToggle", 1}}, false},
    {"lift green", {{"liftG", 0.1}}, false},
    {"lift blue", {{"liftB", 0.1}}, false},
    {"gamma", {{"gamma", 1.1}}, false},
    {"gamma red", {{"gammaR", 1.1}}, false},
    {"gamma green", {{"gammaG", 1.1}}, false},
    {"gamma blue", {{"gammaB", 1.1}}, false},
    {"gain", {{"gain", 1.1}}, false},
    {"gain red", {{"gainR", 1.1}}, false},
    {"gain green", {{"gainG", 1.1}}, false},
    {"gain blue", {{"gainB", 1.1}}, false},
    {"CMY amount", {{"CMYAmount", 0.5}}, false},
    {"C", {{"C", 0.5}}, false},
    {"M", {{"M", 0.5}}, false},
    {"Y", {{"Y", 0.5}}, false},
    {"push/pull", {{"PushPullLight", 1.2}}, false},
    {"temperature", {{"temperature", 100.0}}, false},
    {"saturation", {{"saturation", 0.2}}, false},
    {"crunch", {{"crunchAmount", 0.2}}, false},
    {"gamut limit red at 0", {{"gamutRAdjust", 1}, {"gamutRAdjustValue", 0.0}}, false},
    {"gamut limit green at 99", {{"gamutGAdjust", 1}, {"gamutGAdjustValue", 99.0}}, false},
    {"gamut limit blue at 40", {{"gamutBAdjust", 1}, {"gamutBAdjustValue", 40.0}}, false},
    {"gamut limits at their full amount", {{"gamutRAdjust", 1}, {"gamutGAdjust", 1}, {"gamutBAdjust", 1}}, true},
    {"gamut amount while off", {{"gamutRAdjustValue", 50.0}}, true},
    {"post-process LUT", {{"postProcessAdjust", 1}, {"postProcessValue", 0.5}}, false},
    {"post-process at 0", {{"postProcessAdjust", 1}}, true},
    {"post-process intensity while off", {{"postProcessValue", 0.5}}, true},
    {"lightness ramp", {{"testRampToggle", 1}}, false},
    {"saturation ramp", {{"testSatToggle", 1}}, false},
    {"tone map", {{"testToneToggle", 1}}, false},
    {"zones", {{"testVDLUTToggle", 1}}, false},
    {"zones guide", {{"testVDOverlayToggle", 1}}, false},
    {"contrast LUT", {{"contrastOptions", 1}}, false},
    {"print LUT", {{"colorPaletteBOptions", 1}}, false},
    {"negative stock", {{"colorPaletteAOptions", 2}, {"colorPaletteMajorSelections", 1}}, false},
    {"negative palette without a stock", {{"colorPaletteAOptions", 2}}, true},
    {"bypass toggles alone", {{"liftToggle", 1}, {"gammaToggle", 1}, {"saturationToggle", 1}}, true},
    {"global blend", {{"globalBlendEnabled", 1}, {"globalBlend", 0.5}}, true},
};

TEST_F(InstanceTest, EveryControlThatChangesPixelsCounts)
{
    for (const IdentityRow &row : kRows) {
        SCOPED_TRACE(row.description);
        // Output row 0 is the placeholder, so no output LUT applies unless a row sets
        // outputProfileOptions itself, as the second row does with 2.
        testhost::ParamValues values{{"outputProfileOptions", 0}};
        for (const auto &[name, value] : row.changes)
            values[name] = value;
        create(values);
        // Both are primed with values the plugin must overwrite on identity, with the source clip
        // and the asked time 3; a non-identity reply leaves them unchecked.
        std::string clip = "untouched";
        double time = -1;
        const OfxStatus status = plugin->isIdentity(*instance, 3, clip, time);
        if (row.identity) {
            EXPECT_EQ(status, kOfxStatOK);
            EXPECT_EQ(clip, "Source");
            EXPECT_EQ(time, 3);
        } else {
            EXPECT_EQ(status, kOfxStatReplyDefault);
        }
        // Destroying each instance lets the next row create a fresh one from its own presets.
        ASSERT_EQ(plugin->destroyInstance(), kOfxStatOK);
    }
}

TEST_F(InstanceTest, IdentityLooksAtTheFrameTime)
{
    create({{"outputProfileOptions", 0}});
    // Gain is keyed at frames 0 and 10; an identity at frame 2 but not at frame 10 shows the gain
    // is read at the frame asked about.
    ASSERT_EQ(param("gain").setValueAtTime(0, 1.0), kOfxStatOK);
    ASSERT_EQ(param("gain").setValueAtTime(10, 1.5), kOfxStatOK);
    std::string clip;
    double time = 0;
    EXPECT_EQ(plugin->isIdentity(*instance, 2, clip, time), kOfxStatOK);
    EXPECT_EQ(plugin->isIdentity(*instance, 10, clip, time), kOfxStatReplyDefault);
}

class NukeIdentityTest : public InstanceTest {
protected:
    void SetUp() override
    {
        // Set before the fixture's SetUp so the host is built and the plugin described under this
        // name.
        config.name = "uk.co.thefoundry.nuke";
        InstanceTest::SetUp();
    }
};

// The built-in ACES conversion changes every pixel.
TEST_F(NukeIdentityTest, TransformModesCount)
{
    // With no presets the instance lands on the ACES rows, which set the transform modes.
    create();
    std::string clip;
    double time = 0;
    EXPECT_EQ(plugin->isIdentity(*instance, 0, clip, time), kOfxStatReplyDefault);
}

} // namespace
