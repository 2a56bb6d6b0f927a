/*
 * Tests the bridge between look documents and the plug-in's state. LUTLoader::loadX01 takes a
 * document's LUT, importX01 turns a document's parameter set into PluginParams, and exportX01
 * writes PluginParams back as a document. Documents come from writeLutDocument or writeSetDocument
 * and are reread with X01Doc::fromFile, so each test fixes one side and checks the other. Refusals
 * and read failures are checked through the text CapturedPluginLog collects while it lives.
 */
#include "LookFiles.h"
#include "TempDir.h"

#include "shared/LUTLoader.h"
#include "sources/PluginParams.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <system_error>
#include <variant>

namespace {

using lutstest::CapturedPluginLog;
using lutstest::numberedEntries;
using lutstest::writeLutDocument;

// Writes a look document with the given parameter set.
std::string writeSetDocument(const TempDir &dir, const vexa::SFParams &set, const std::string &name = "Set")
{
    // The name serves as both the document's name and its file name, and import takes lookName
    // from it.
    vexa::X01Doc doc;
    doc.name = name;
    doc.setSFParams(set);
    const std::string path = dir.file(name + ".x01");
    doc.exportToFile(path);
    return path;
}

vexa::X01Doc readBack(const std::string &path)
{
    // fromFile gives either the document or an error text. The failure is recorded first, so its
    // message shows before std::get throws std::bad_variant_access.
    auto read = vexa::X01Doc::fromFile(path, path, false);
    if (auto *error = std::get_if<std::string>(&read))
        ADD_FAILURE() << "read back " << path << ": " << *error;
    return std::get<vexa::X01Doc>(std::move(read));
}

TEST(LoadX01, TakesA3DLutWithItsUidAndEntries)
{
    TempDir dir;
    const std::string path = dir.file("cube.x01");
    writeLutDocument(path, 3, 3, numberedEntries(27));

    LUTLoader loader;
    ASSERT_TRUE(loader.loadX01(path));
    EXPECT_EQ(loader.getLUTType(), LUT3D);
    EXPECT_EQ(loader.getDimensions(), 3u);
    // The loader's uid must be the one the document holds when reread.
    EXPECT_EQ(loader.getUID(), readBack(path).uid);
    const auto entries = numberedEntries(27);
    // getPtr holds three floats per entry, in the document's order.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(loader.getPtr()[3 * i], entries[i].r) << i;
        EXPECT_EQ(loader.getPtr()[3 * i + 1], entries[i].g) << i;
        EXPECT_EQ(loader.getPtr()[3 * i + 2], entries[i].b) << i;
    }
}

TEST(LoadX01, TakesA1DLutOf1024Entries)
{
    TempDir dir;
    const std::string path = dir.file("curve.x01");
    writeLutDocument(path, 1, 1024, numberedEntries(1024), vexa::CompressionAlgorithm::LZ4);

    LUTLoader loader;
    ASSERT_TRUE(loader.loadX01(path));
    EXPECT_EQ(loader.getLUTType(), LUT1D);
    EXPECT_EQ(loader.getDimensions(), 1024u);
    // Index 3 · 1023 + 2 = 3071 is the last float, the blue of entry 1023.
    EXPECT_EQ(loader.getPtr()[3 * 1023 + 2], numberedEntries(1024)[1023].b);
}

// Kinds and sizes a document may claim that do not describe a LUT the
// kernel can read: each is refused rather than read out of bounds or padded.
struct RefusedLut {
    const char *name;
    int dimensions;
    int size;
    std::size_t entries;
    const char *logged; // empty: the refusal is silent
};

class LoadX01Refuses : public testing::TestWithParam<RefusedLut> {};

TEST_P(LoadX01Refuses, TheDocument)
{
    const RefusedLut &row = GetParam();
    TempDir dir;
    const std::string path = dir.file("refused.x01");
    // The entries are given by count, apart from the claimed size, so a document can claim more
    // entries than it holds.
    writeLutDocument(path, row.dimensions, row.size, numberedEntries(row.entries));

    CapturedPluginLog log;
    LUTLoader loader;
    // A refused document must make loadX01 return false rather than throw.
    EXPECT_FALSE(loader.loadX01(path));
    EXPECT_NE(log.text().find(row.logged), std::string::npos) << log.text();
}

// Most rows hold 8 entries whatever size they claim, so only the claimed kind and size can decide.
// The last two rows claim 27 and 16 entries but hold one fewer, and the log must name both counts.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LoadX01Refuses,
    testing::Values(RefusedLut{"TwoDimensions", 2, 2, 8, ""},
                    RefusedLut{"Size257Cube", 3, 257, 8, "LUT size 257"},
                    // The first size whose entries the decoders would not unpack.
                    RefusedLut{"Size206Cube", 3, 206, 8, "LUT size 206"},
                    RefusedLut{"Size65537Curve", 1, 65537, 8, "LUT size 65537"},
                    RefusedLut{"NegativeSize", 3, -2, 8, "LUT size -2"},
                    RefusedLut{"ZeroSize", 3, 0, 8, ""},
                    RefusedLut{"CubeShortOfData", 3, 3, 26, "holds 26 entries where its size needs 27"},
                    RefusedLut{"CurveShortOfData", 1, 16, 15, "holds 15 entries where its size needs 16"}),
    [](const auto &info) { return info.param.name; });

TEST(LoadX01, LogsWhyADocumentDoesNotRead)
{
    TempDir dir;
    CapturedPluginLog log;
    LUTLoader loader;
    EXPECT_FALSE(loader.loadX01(dir.file("missing.x01")));
    // A missing file logs two lines: which document failed, then why.
    EXPECT_NE(log.text().find("Unable to open and parse x01: " + dir.file("missing.x01")), std::string::npos);
    EXPECT_NE(log.text().find("Reason: Failed to open file"), std::string::npos) << log.text();
}

TEST(LoadX01, FailsForADocumentWithoutLut)
{
    TempDir dir;
    const std::string path = writeSetDocument(dir, vexa::SFParams{});
    LUTLoader loader;
    // A document with only a parameter set has no LUT, so loading fails and the loader keeps
    // dimension 0.
    EXPECT_FALSE(loader.loadX01(path));
    EXPECT_EQ(loader.getDimensions(), 0u);
}

// The import's conversions, each row one document and the members it checks.
struct ImportCase {
    const char *name;
    std::function<void(vexa::SFParams &)> set;
    std::function<void(const PluginParams &)> check;
};

class ImportX01 : public testing::TestWithParam<ImportCase> {};

TEST_P(ImportX01, Converts)
{
    TempDir dir;
    vexa::SFParams set;
    GetParam().set(set);
    const std::string path = writeSetDocument(dir, set, "Imported Look");

    // idtPath and testRamp are not in a document, so presetting them shows that import leaves such
    // members as they were.
    PluginParams params;
    params.idtPath = "kept";
    params.testRamp = true;
    ASSERT_TRUE(LUTLoader::importX01(path, params));
    EXPECT_EQ(params.lookName, "Imported Look");
    EXPECT_EQ(params.idtPath, "kept");
    EXPECT_TRUE(params.testRamp);
    GetParam().check(params);
}

// What a document with nothing set gives.
void expectDocumentDefaults(const PluginParams &p)
{
    EXPECT_EQ(p.liftMaster, 0.0f);
    EXPECT_EQ(p.liftR, 0.0f);
    EXPECT_EQ(p.gammaMaster, 1.0f);
    EXPECT_EQ(p.gammaG, 1.0f);
    EXPECT_EQ(p.gainMaster, 1.0f);
    EXPECT_EQ(p.gainB, 1.0f);
    EXPECT_EQ(p.printerLightMaster, 0.0f);
    EXPECT_EQ(p.printerLightR, 0.0f);
    EXPECT_EQ(p.temperature, 0.0f);
    EXPECT_EQ(p.pushPull, 1.0f);
    EXPECT_EQ(p.saturation, 0.0f);
    EXPECT_EQ(p.cmyC, 1.0f);
    EXPECT_EQ(p.cmyY, 1.0f);
    EXPECT_EQ(p.cmyAmount, 0.0f);
    EXPECT_EQ(p.negativeIntensity, 0.5f);
    EXPECT_EQ(p.contrastIntensity, 0.5f);
    EXPECT_EQ(p.printIntensity, 0.5f);
    EXPECT_EQ(p.postProcessIntensity, 0.5f);
    EXPECT_EQ(p.globalBlend, 1.0f);
    EXPECT_EQ(p.negativeUID, "");
    for (bool flag : {p.liftEnabled, p.gammaEnabled, p.gainEnabled, p.printerLightsEnabled,
                      p.temperatureEnabled, p.pushPullEnabled, p.cmyEnabled, p.saturationEnabled,
                      p.negativeEnabled, p.contrastEnabled, p.printEnabled, p.postProcessEnabled,
                      p.globalBlendEnabled, p.crunchEnabled})
        EXPECT_FALSE(flag);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImportX01,
    testing::Values(
        ImportCase{"Defaults", [](vexa::SFParams &) {}, expectDocumentDefaults},
        // The document's number reader takes "nan" as a number.
        ImportCase{"NotANumberIsTheDefault",
                   [](vexa::SFParams &s) {
                       // Each member given NaN must import as its default. contrastFlag and
                       // pivotFlag are set, with contrast 0, so those conversions run too.
                       const double nan = std::numeric_limits<double>::quiet_NaN();
                       for (double *value : {&s.crunchAmount, &s.liftMaster, &s.gammaMaster, &s.gainMaster, &s.temp,
                                             &s.pushPull, &s.subtractiveC, &s.subtractiveY, &s.sat,
                                             &s.negativeGamutMix, &s.printContrastMix, &s.printGamutMix,
                                             &s.postProcessMix, &s.global, &s.cdl.pivot, &s.cdl.plValue.luma})
                           *value = nan;
                       s.liftOffsets.rgb.r = s.gammaOffsets.cmy.g = s.gainOffsets.rgb.b = s.cdl.plValue.cmy.r = float(nan);
                       s.contrastFlag = s.pivotFlag = true;
                       s.cdl.contrast = 0.0;
                   },
                   [](const PluginParams &p) {
                       // crunchAmount and gainR are not among the defaults checked below, so they
                       // are checked here.
                       EXPECT_EQ(p.crunchAmount, 0.0f);
                       EXPECT_EQ(p.gainR, 1.0f);
                       EXPECT_EQ(p.printerLightR, 0.0f);
                       expectDocumentDefaults(p);
                   }},
        ImportCase{"GammaOffsetsWithCmy",
                   [](vexa::SFParams &s) {
                       // Red sums rgb red, magenta and yellow; blue sums rgb blue, cyan and magenta.
                       s.gammaOffsets.rgb = {-0.25f, 0.5f, -2.0f};
                       s.gammaOffsets.cmy = {0.0f, -0.25f, 0.0f};
                   },
                   [](const PluginParams &p) {
                       // Red sums -0.25 and magenta -0.25 to -0.5, green sums to 0.5 and blue to
                       // -2.25. The expectations fit 1 + s for s ≥ 0 and 1 + 0.9 · s below zero,
                       // held within 0.1 to 2, which gives 0.55, 1.5 and 0.1.
                       EXPECT_FLOAT_EQ(p.gammaR, 0.55f);
                       EXPECT_FLOAT_EQ(p.gammaG, 1.5f);
                       EXPECT_EQ(p.gammaB, 0.1f);
                   }},
        ImportCase{"GammaBelowRange",
                   [](vexa::SFParams &s) {
                       // Sums 0.5, -2 and 0.
                       s.gammaOffsets.rgb = {0.5f, -1.0f, 1.0f};
                       s.gammaOffsets.cmy = {-1.0f, 0.0f, 0.0f};
                       s.gammaMaster = -1.0;
                   },
                   [](const PluginParams &p) {
                       // Sums of 0.5, -2 and 0 give 1.5, then 1 - 1.8 held at 0.1, then 1. The
                       // master -1 maps the same way to 0.1.
                       EXPECT_FLOAT_EQ(p.gammaR, 1.5f);
                       EXPECT_EQ(p.gammaG, 0.1f);
                       EXPECT_EQ(p.gammaB, 1.0f);
                       EXPECT_FLOAT_EQ(p.gammaMaster, 0.1f);
                   }},
        ImportCase{"GammaAboveRange",
                   [](vexa::SFParams &s) {
                       // Sums 3, 1 and 1.
                       s.gammaOffsets.rgb = {1.0f, 0.0f, 0.0f};
                       s.gammaOffsets.cmy = {0.0f, 1.0f, 1.0f};
                       s.gammaMaster = 0.25;
                   },
                   [](const PluginParams &p) {
                       // Sums of 3, 1 and 1 give 4, 2 and 2 before being held at 2. The master
                       // 0.25 becomes 1.25.
                       EXPECT_EQ(p.gammaR, 2.0f);
                       EXPECT_EQ(p.gammaG, 2.0f);
                       EXPECT_EQ(p.gammaB, 2.0f);
                       EXPECT_EQ(p.gammaMaster, 1.25f);
                   }},
        ImportCase{"ContrastFoldsIntoGain",
                   [](vexa::SFParams &s) {
                       s.gainMaster = 0.0;
                       s.contrastFlag = true;
                       s.cdl.contrast = 1.0;
                       s.gainOffsets.rgb = {-3.0f, 0.25f, 2.0f};
                   },
                   [](const PluginParams &p) {
                       // Gain channels follow 1 + offset held within 0 to 2: -3 gives 0, 0.25
                       // gives 1.25 and 2 gives 2. With contrast 1 set, the master 0 becomes 2.
                       EXPECT_FLOAT_EQ(p.gainMaster, 2.0f);
                       EXPECT_EQ(p.gainR, 0.0f);
                       EXPECT_FLOAT_EQ(p.gainG, 1.25f);
                       EXPECT_EQ(p.gainB, 2.0f);
                   }},
        ImportCase{"PivotShiftsPrinterLightMaster",
                   [](vexa::SFParams &s) {
                       s.pivotFlag = true;
                       s.cdl.pivot = 0.4;
                       s.gainMaster = 0.5;
                       s.cdl.plValue.luma = 0.3;
                       s.cdl.plValue.rgb = {0.1f, 1.0f, -1.0f};
                       s.cdl.plValue.cmy = {0.5f, 0.0f, 0.0f};
                       s.exposureFlag = true;
                   },
                   [](const PluginParams &p) {
                       // The gain master 0.5 becomes 1.5. Printer lights sum like lift, without
                       // remapping: red 0.1, green 1 + cyan 0.5 held at 1, blue -1 + 0.5 = -0.5.
                       // With the pivot set, the luma 0.3 imports as 0.1.
                       EXPECT_FLOAT_EQ(p.gainMaster, 1.5f);
                       EXPECT_NEAR(p.printerLightMaster, 0.1f, 1e-6);
                       EXPECT_FLOAT_EQ(p.printerLightR, 0.1f);
                       EXPECT_EQ(p.printerLightG, 1.0f);
                       EXPECT_EQ(p.printerLightB, -0.5f);
                       EXPECT_TRUE(p.printerLightsEnabled);
                   }},
        ImportCase{"CmyFoldsIntoLift",
                   [](vexa::SFParams &s) {
                       s.liftOffsets.rgb = {0.1f, 0.0f, 0.0f};
                       s.liftOffsets.cmy = {0.0f, 0.2f, 0.0f};
                       s.modifiersFlag = true;
                   },
                   [](const PluginParams &p) {
                       // Lift sums without remapping: red 0.1 + magenta 0.2 = 0.3, green 0, blue
                       // magenta 0.2. The modifiers flag turns on lift, gamma and gain together.
                       EXPECT_FLOAT_EQ(p.liftR, 0.3f);
                       EXPECT_EQ(p.liftG, 0.0f);
                       EXPECT_FLOAT_EQ(p.liftB, 0.2f);
                       EXPECT_TRUE(p.liftEnabled && p.gammaEnabled && p.gainEnabled);
                   }},
        ImportCase{"ValuesClampedToControls",
                   [](vexa::SFParams &s) {
                       // The document keeps its own ranges; these sums and values
                       // lie beyond the controls'.
                       s.pushPull = 2.5;
                       s.liftOffsets.rgb = {1.0f, -1.0f, 0.0f};
                       s.liftOffsets.cmy = {-1.0f, 1.0f, 0.0f};
                       s.cdl.plValue.rgb = {0.0f, -1.0f, 0.0f};
                       s.cdl.plValue.cmy = {-0.5f, 0.0f, 0.0f};
                       s.subtractiveM = 0.5;
                       s.negativeGamutUID = "neg-uid";
                       s.postProcessUID = "post-uid";
                       s.postProcessFlag = true;
                   },
                   [](const PluginParams &p) {
                       // pushPull 2.5 is held at 2, and printer-light green -1 + cyan -0.5 is held
                       // at -1. The UIDs pass through unchanged.
                       EXPECT_EQ(p.pushPull, 2.0f);
                       EXPECT_EQ(p.liftR, 1.0f);  // 1 + 1
                       EXPECT_EQ(p.liftG, -1.0f); // -1 - 1
                       EXPECT_EQ(p.liftB, 0.0f);  // -1 + 1
                       EXPECT_EQ(p.printerLightG, -1.0f);
                       EXPECT_EQ(p.cmyM, 0.5f);
                       EXPECT_EQ(p.negativeUID, "neg-uid");
                       EXPECT_EQ(p.postProcessUID, "post-uid");
                       EXPECT_TRUE(p.postProcessEnabled);
                   }}),
    [](const auto &info) { return info.param.name; });

TEST(ImportX01, LeavesTheSnapshotUntouchedWhenTheDocumentDoesNotRead)
{
    TempDir dir;
    CapturedPluginLog log;
    PluginParams params;
    params.gainMaster = 0.75f;
    params.lookName = "before";
    // A document that does not read makes import return false before any member changes.
    EXPECT_FALSE(LUTLoader::importX01(dir.file("missing.x01"), params));
    EXPECT_EQ(params.gainMaster, 0.75f);
    EXPECT_EQ(params.lookName, "before");
    EXPECT_NE(log.text().find("Unable to open and parse x01"), std::string::npos);
}

// A snapshot with lift, gamma, gain, printer lights, CMY, temperature, saturation, contrast and
// blend set away from the defaults, shared by both export tests.
PluginParams gradedSnapshot()
{
    PluginParams p;
    p.liftEnabled = true;
    p.liftMaster = 0.05f;
    p.liftR = 0.1f;
    p.liftG = -0.2f;
    p.liftB = 0.3f;
    p.gammaMaster = 1.0f;
    p.gammaR = 0.55f;
    p.gammaG = 1.0f;
    p.gammaB = 1.8f;
    p.gainMaster = 1.5f;
    p.gainR = 0.5f;
    p.gainG = 1.0f;
    p.gainB = 2.0f;
    p.printerLightsEnabled = true;
    p.printerLightMaster = -0.125f;
    p.printerLightR = 0.25f;
    p.pushPull = 0.0f;
    p.cmyEnabled = true;
    p.cmyAmount = 0.5f;
    p.cmyC = 1.2f;
    p.cmyM = 1.0f;
    p.cmyY = 1.4f;
    p.temperatureEnabled = true;
    p.temperature = -700.0f;
    p.saturation = 0.25f;
    p.contrastUID = "contrast-uid";
    p.contrastEnabled = true;
    p.contrastIntensity = 0.75f;
    p.globalBlendEnabled = true;
    p.globalBlend = 0.8f;
    return p;
}

TEST(ExportX01, WritesTheConvertedSet)
{
    TempDir dir;
    const std::string path = dir.file("exported.x01");
    // Categories and tags are passed as comma lists, one of them with a space after its comma.
    ASSERT_TRUE(LUTLoader::exportX01(path, gradedSnapshot(), "Exported", "a note", "Film, Day", "warm,soft"));

    vexa::X01Doc doc = readBack(path);
    EXPECT_EQ(doc.name, "Exported");
    EXPECT_EQ(doc.note, "a note");
    // The host text is set by the exporter, not taken from the arguments.
    EXPECT_EQ(doc.hostInfo, "Created with Shadeforge 3.1.0");
    EXPECT_EQ(doc.intent, vexa::X01DocIntent::Grade);
    EXPECT_TRUE(doc.mwsf);
    // Tokens come back sorted and without spaces: "Film, Day" reads as "Day,Film".
    EXPECT_EQ(doc.categoriesAsTokenString(), "Day,Film");
    EXPECT_EQ(doc.tagsAsTokenString(), "soft,warm");
    // A graded snapshot carries no LUT, so none is written.
    EXPECT_FALSE(doc.compressedLUT().has_value());

    const vexa::SFParams &sf = doc.sfParams();
    // The file keeps five significant digits.
    constexpr double kFileRounding = 1e-5;
    // Gamma inverts the import's mapping: 0.55 gives (0.55 - 1) / 0.9 = -0.5, 1.8 gives 0.8, and a
    // master of 1 gives 0.
    EXPECT_NEAR(sf.gammaOffsets.rgb.r, -0.5, kFileRounding);
    EXPECT_EQ(sf.gammaOffsets.rgb.g, 0.0f);
    EXPECT_NEAR(sf.gammaOffsets.rgb.b, 0.8, kFileRounding);
    EXPECT_EQ(sf.gammaMaster, 0.0);
    // Gain writes value - 1: the master 1.5 gives 0.5, red 0.5 gives -0.5 and blue 2 gives 1.
    EXPECT_NEAR(sf.gainMaster, 0.5, kFileRounding);
    EXPECT_NEAR(sf.gainOffsets.rgb.r, -0.5, kFileRounding);
    EXPECT_NEAR(sf.gainOffsets.rgb.b, 1.0, kFileRounding);
    // A pushPull of 0 is written as 0.01 in float precision, widened to double.
    EXPECT_NEAR(sf.pushPull, 0.009999999776482582, kFileRounding);
    // The CMY amount is multiplied into the channels: 1.2 · 0.5 = 0.6 and 1.4 · 0.5 = 0.7.
    EXPECT_NEAR(sf.subtractiveC, 0.6, kFileRounding);
    EXPECT_NEAR(sf.subtractiveY, 0.7, kFileRounding);
    EXPECT_TRUE(sf.subtractiveFlag);
    EXPECT_TRUE(sf.modifiersFlag);
    EXPECT_TRUE(sf.exposureFlag);
    // The printer-light master and red pass through unchanged.
    EXPECT_NEAR(sf.cdl.plValue.luma, -0.125, kFileRounding);
    EXPECT_NEAR(sf.cdl.plValue.rgb.r, 0.25, kFileRounding);
    // Export writes neither contrast nor pivot, leaving contrast at 1.
    EXPECT_FALSE(sf.contrastFlag);
    EXPECT_FALSE(sf.pivotFlag);
    EXPECT_EQ(sf.cdl.contrast, 1.0);
    // Only the print-contrast UID is filled; the other UIDs are written empty and preProcessUID is
    // left absent.
    EXPECT_EQ(sf.printContrastUID, "contrast-uid");
    EXPECT_EQ(sf.negativeGamutUID, "");
    EXPECT_EQ(sf.postProcessUID, "");
    EXPECT_EQ(sf.printGamutUID, "");
    EXPECT_FALSE(sf.preProcessUID.has_value());
}

TEST(ExportX01, ThenImportGivesBackTheGradeButNotTheCmyAmount)
{
    TempDir dir;
    const std::string path = dir.file("round trip.x01");
    const PluginParams before = gradedSnapshot();
    ASSERT_TRUE(LUTLoader::exportX01(path, before, "Round trip", "", "", ""));

    PluginParams after;
    ASSERT_TRUE(LUTLoader::importX01(path, after));
    // A tolerance of 1e-4 absorbs the file's five significant digits.
    constexpr float kTolerance = 1e-4f;
    const std::pair<float, float> pairs[] = {
        {before.liftMaster, after.liftMaster},   {before.liftR, after.liftR},
        {before.liftG, after.liftG},             {before.liftB, after.liftB},
        {before.gammaMaster, after.gammaMaster}, {before.gammaR, after.gammaR},
        {before.gammaG, after.gammaG},           {before.gammaB, after.gammaB},
        {before.gainMaster, after.gainMaster},   {before.gainR, after.gainR},
        {before.gainG, after.gainG},             {before.gainB, after.gainB},
        {before.temperature, after.temperature}, {before.saturation, after.saturation},
        {before.globalBlend, after.globalBlend}, {before.contrastIntensity, after.contrastIntensity},
        {before.printerLightMaster, after.printerLightMaster},
    };
    for (const auto &[expected, actual] : pairs)
        EXPECT_NEAR(actual, expected, kTolerance);
    // The amount is not stored. Import reads channels already multiplied by it (0.6, 0.5 and 0.7)
    // and sets the amount to 0.
    EXPECT_EQ(after.cmyAmount, 0.0f);
    EXPECT_NEAR(after.cmyC, before.cmyC * before.cmyAmount, kTolerance);
    EXPECT_NEAR(after.cmyM, before.cmyM * before.cmyAmount, kTolerance);
    EXPECT_NEAR(after.cmyY, before.cmyY * before.cmyAmount, kTolerance);
    EXPECT_EQ(after.contrastUID, "contrast-uid");
    EXPECT_TRUE(after.contrastEnabled);
    EXPECT_EQ(after.lookName, "Round trip");
}

TEST(ExportX01, RaisesWhenTheFileCannotBeWritten)
{
    TempDir dir;
    // A folder that does not exist makes export throw std::system_error rather than return false.
    EXPECT_THROW(LUTLoader::exportX01(dir.file("no such folder/look.x01"), PluginParams{}, "x", "", "", ""),
                 std::system_error);
}

} // namespace
