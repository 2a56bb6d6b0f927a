/*
 * Checks fetchParamsAtTime against parameters keyed to read their defaults before kTime and a
 * distinct value from kTime on, then compares every snapshot member with the value it should come
 * from. A second test checks that choices left where create puts them yield empty LUT names, paths
 * and UIDs. The expected values show how raw parameters map to members: adjust values are divided
 * by 100, most toggles are inverted, and most choice indexes are offset by a leading placeholder
 * row.
 */
#include "InstanceFixture.h"

namespace {

using Value = testhost::PropertyStore::Value;

// A distinct value for every parameter the snapshot reads, so that a swap,
// a missed inversion or a value read at the wrong time shows.
const std::pair<const char *, Value> kDistinctValues[] = {
    {"gamutRAdjust", 1},          {"gamutRAdjustValue", 37.0},   {"gamutGAdjust", 0},
    {"gamutGAdjustValue", 12.0},  {"gamutBAdjust", 1},           {"gamutBAdjustValue", 58.0},
    {"PrinterLight", 0.11},       {"PrinterLightR", 0.12},       {"PrinterLightG", 0.13},
    {"PrinterLightB", 0.14},      {"PrinterLightToggle", 1},     {"lift", 0.21},
    {"liftR", 0.22},              {"liftG", 0.23},               {"liftB", 0.24},
    {"liftToggle", 0},            {"gamma", 0.31},               {"gammaR", 0.32},
    {"gammaG", 0.33},             {"gammaB", 0.34},              {"gammaToggle", 1},
    {"gain", 0.41},               {"gainR", 0.42},               {"gainG", 0.43},
    {"gainB", 0.44},              {"gainToggle", 0},             {"CMYAmount", 0.51},
    {"C", 0.52},                  {"M", 0.53},                   {"Y", 0.54},
    {"CMYToggle", 1},             {"PushPullLight", 0.61},       {"PushPullLightToggle", 0},
    {"temperature", 710.0},       {"temperatureToggle", 1},      {"saturation", 0.81},
    {"saturationToggle", 0},      {"crunchAmount", 0.91},        {"crunchBypass", 1},
    {"colorPaletteAOptions", 2},  {"colorPaletteMajorSelections", 2}, {"negativeToggle", 0},
    {"colorPaletteAIntensity", 0.15}, {"contrastOptions", 1},    {"contrastIntensity", 0.25},
    {"printContrastToggle", 1},   {"colorPaletteBOptions", 2},   {"colorPaletteBIntensity", 0.35},
    {"printToggle", 0},           {"postProcessOptions", 1},     {"postProcessAdjust", 1},
    {"postProcessValue", 0.45},   {"globalBlend", 0.55},         {"globalBlendEnabled", 1},
    {"testRampToggle", 1},        {"testSatToggle", 0},          {"testToneToggle", 1},
    {"testVDLUTToggle", 0},       {"testVDOverlayToggle", 1},    {"idtProfile", 2},
    {"outputProfileOptions", 3},
};

// Kept apart from the key at 0, so a fetch that ignores its time argument would read defaults and
// fail.
constexpr double kTime = 7;

TEST_F(InstanceTest, SnapshotTakesEveryParameterAtTheGivenTime)
{
    create();
    // The values hold from the key at kTime on; before it every parameter
    // keeps its default.
    for (const auto &[name, value] : kDistinctValues) {
        testhost::HostParam &p = param(name);
        // Writing the default as a key, rather than leaving the parameter unkeyed, makes each
        // parameter animated, so what is fetched depends on the time passed.
        ASSERT_EQ(p.setValueAtTime(0, p.props().values(kOfxParamPropDefault).at(0)), kOfxStatOK) << name;
        ASSERT_EQ(p.setValueAtTime(kTime, value), kOfxStatOK) << name;
    }
    PluginParams s;
    // lookName is not in the table; presetting it checks that the fetch leaves members it does not
    // read unchanged.
    s.lookName = "kept";
    effect->fetchParamsAtTime(kTime, s);

    EXPECT_EQ(s.lookName, "kept");
    // gamutRAdjustValue 37.0 arrives as 0.37f: the amount is the parameter over 100, likewise 12
    // to 0.12 for G and 58 to 0.58 for B.
    EXPECT_EQ(s.gamutRAmount, 0.37f);
    // The gamut adjust flags are not inverted: gamutRAdjust 1 reads as enabled and gamutGAdjust 0
    // as disabled.
    EXPECT_TRUE(s.gamutREnabled);
    EXPECT_EQ(s.gamutGAmount, 0.12f);
    EXPECT_FALSE(s.gamutGEnabled);
    EXPECT_EQ(s.gamutBAmount, 0.58f);
    EXPECT_TRUE(s.gamutBEnabled);
    EXPECT_EQ(s.printerLightMaster, 0.11f);
    EXPECT_EQ(s.printerLightR, 0.12f);
    EXPECT_EQ(s.printerLightG, 0.13f);
    EXPECT_EQ(s.printerLightB, 0.14f);
    // PrinterLightToggle 1 reads as disabled; lift, gamma, gain, CMY, push-pull, temperature and
    // saturation toggles are inverted the same way, 0 giving enabled.
    EXPECT_FALSE(s.printerLightsEnabled);
    EXPECT_EQ(s.liftMaster, 0.21f);
    EXPECT_EQ(s.liftR, 0.22f);
    EXPECT_EQ(s.liftG, 0.23f);
    EXPECT_EQ(s.liftB, 0.24f);
    EXPECT_TRUE(s.liftEnabled);
    EXPECT_EQ(s.gammaMaster, 0.31f);
    EXPECT_EQ(s.gammaR, 0.32f);
    EXPECT_EQ(s.gammaG, 0.33f);
    EXPECT_EQ(s.gammaB, 0.34f);
    EXPECT_FALSE(s.gammaEnabled);
    EXPECT_EQ(s.gainMaster, 0.41f);
    EXPECT_EQ(s.gainR, 0.42f);
    EXPECT_EQ(s.gainG, 0.43f);
    EXPECT_EQ(s.gainB, 0.44f);
    EXPECT_TRUE(s.gainEnabled);
    EXPECT_EQ(s.cmyAmount, 0.51f);
    EXPECT_EQ(s.cmyC, 0.52f);
    EXPECT_EQ(s.cmyM, 0.53f);
    EXPECT_EQ(s.cmyY, 0.54f);
    EXPECT_FALSE(s.cmyEnabled);
    EXPECT_EQ(s.pushPull, 0.61f);
    EXPECT_TRUE(s.pushPullEnabled);
    EXPECT_EQ(s.temperature, 710.0f);
    EXPECT_FALSE(s.temperatureEnabled);
    EXPECT_EQ(s.saturation, 0.81f);
    EXPECT_TRUE(s.saturationEnabled);
    // With colorPaletteMajorSelections and colorPaletteAOptions both on 2, the negative is
    // expected as the row "Major B" of g_majorLutNames, with path and UID from fileOf and uidOf on
    // that row.
    EXPECT_EQ(s.negativeName, "Major B");
    EXPECT_EQ(s.negativePath, fileOf("g_majorLutNames", "Major B"));
    EXPECT_EQ(s.negativeUID, uidOf("g_majorLutNames", "Major B"));
    EXPECT_EQ(s.negativeIntensity, 0.15f);
    // negativeToggle 0 gives enabled; printContrastToggle and printToggle below are inverted the
    // same way.
    EXPECT_TRUE(s.negativeEnabled);
    // contrastOptions 1 picks "Contrast A": row 0 of that choice is the placeholder, so index n
    // selects the nth LUT.
    EXPECT_EQ(s.contrastName, "Contrast A");
    EXPECT_EQ(s.contrastPath, fileOf("g_contrastLUTs", "Contrast A"));
    EXPECT_EQ(s.contrastUID, uidOf("g_contrastLUTs", "Contrast A"));
    EXPECT_EQ(s.contrastIntensity, 0.25f);
    EXPECT_FALSE(s.contrastEnabled);
    EXPECT_EQ(s.crunchAmount, 0.91f);
    // crunchBypass 1 gives crunchEnabled false.
    EXPECT_FALSE(s.crunchEnabled);
    EXPECT_EQ(s.printName, "Print B");
    EXPECT_EQ(s.printPath, fileOf("g_printLutNames", "Print B"));
    EXPECT_EQ(s.printUID, uidOf("g_printLutNames", "Print B"));
    EXPECT_EQ(s.printIntensity, 0.35f);
    EXPECT_TRUE(s.printEnabled);
    // postProcessOptions 1 gives "Post B", not "Post A": this choice has no placeholder row, so
    // index 1 is its second LUT; postProcessAdjust 1 is read without inversion.
    EXPECT_EQ(s.postProcessPath, fileOf("g_postProcessLUT", "Post B"));
    EXPECT_EQ(s.postProcessUID, uidOf("g_postProcessLUT", "Post B"));
    EXPECT_EQ(s.postProcessIntensity, 0.45f);
    EXPECT_TRUE(s.postProcessEnabled);
    EXPECT_EQ(s.globalBlend, 0.55f);
    EXPECT_TRUE(s.globalBlendEnabled);
    // The five test toggles pass through uninverted.
    EXPECT_TRUE(s.testRamp);
    EXPECT_FALSE(s.testSat);
    EXPECT_TRUE(s.testTone);
    EXPECT_FALSE(s.testVDLUT);
    EXPECT_TRUE(s.testVDOverlay);
    // idtProfile 2 and outputProfileOptions 3 give "Cam B" and "Out C", which fits a placeholder
    // at row 0 of each.
    EXPECT_EQ(s.idtName, "Cam B");
    EXPECT_EQ(s.idtPath, fileOf("g_idtProfileLUTs", "Cam B"));
    EXPECT_EQ(s.outputName, "Out C");
    EXPECT_EQ(s.outputPath, fileOf("g_outProfileLUTs", "Out C"));
    // No parameter in the table sets these; both are expected to read as 0.
    EXPECT_EQ(s.inputMode, 0);
    EXPECT_EQ(s.outputMode, 0);
}

TEST_F(InstanceTest, ChoicesOnTheirPlaceholdersLeaveTheLutMembersEmpty)
{
    // Even with colorPaletteAOptions on 2, the negative members are expected empty, so with the
    // other choices where create leaves them, no negative is picked.
    create({{"outputProfileOptions", 0}, {"colorPaletteAOptions", 2}});
    PluginParams s;
    effect->fetchParamsAtTime(0, s);
    for (const std::string *member : {&s.idtName, &s.idtPath, &s.outputName, &s.outputPath, &s.negativeName,
                                      &s.negativePath, &s.negativeUID, &s.contrastName, &s.contrastPath,
                                      &s.contrastUID, &s.printName, &s.printPath, &s.printUID})
        EXPECT_EQ(*member, "");
    // The post-process choice has no placeholder: its first row is chosen.
    EXPECT_EQ(s.postProcessPath, fileOf("g_postProcessLUT", "Post A"));
}

} // namespace
