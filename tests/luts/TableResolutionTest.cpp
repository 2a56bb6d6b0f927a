/*
 * Tests resolveTablesAndImages, which fills a RenderParams block with the tables and images a
 * PluginParams chooses. The fixture packs an archive of three gamut tables, a zones table and four
 * 4 × 2 test PNGs, and writes a 3D look of edge 6 and a 1D look of 16 entries into staging. Each
 * test resolves its params through `resolved` and compares the block's pointers with those
 * getCachedLUT or ImageContainer give for the same name. Because each table has a size of its own,
 * each dimension shows which table a slot got. Choosing a look of the wrong kind must raise the
 * fatal status and log why.
 */
#include "BundleFixture.h"
#include "PngFiles.h"

#include "shared/ImageContainer.h"
#include "shared/LUTCache.h"
#include "shared/LUTNameTables.h"
#include "sources/LUTResolution.h"

#include <functional>
#include <sstream>

namespace {

using lutstest::encodePng;
using lutstest::numberedEntries;
using lutstest::patternPixels;
using lutstest::writeLutDocument;

// A .cube text of size³ identical grey entries after its size line; cube(2) has 8 entry lines.
// Only the edge size matters here, since the tests tell tables apart by it.
std::string cube(int size)
{
    std::ostringstream text;
    text << "LUT_3D_SIZE " << size << "\n";
    for (int i = 0; i < size * size * size; ++i)
        text << "0.5 0.5 0.5\n";
    return text.str();
}

// An archive like the bundle's, with tables of distinct sizes so that each
// slot shows which one it got, and 4 × 2 PNGs.
class TableResolutionTest : public BundleFixture {
protected:
    void SetUp() override
    {
        BundleFixture::SetUp();
        const std::string png = encodePng(patternPixels(4, 2), 4, 2);
        // Gamut R, G and B get edges 2, 3 and 4 and the zones table edge 5, so each resolved
        // dimension names its table; all four test images share one PNG.
        packArchive({{gamutEntry(g_gamutRLUT), cube(2)},
                     {gamutEntry(g_gamutGLUT), cube(3)},
                     {gamutEntry(g_gamutBLUT), cube(4)},
                     {"VD/" + g_paletteVDTestLUT.file.string() + ".cube", cube(5)},
                     {"test_images/" + std::string(testLightRampFile), png},
                     {"test_images/" + std::string(testSatRampFile), png},
                     {"test_images/" + std::string(testToneMapFile), png},
                     {"test_images/" + std::string(vdOverlayFile), png}});
        // The cube look has 6³ = 216 entries in 3 dimensions and the curve look 16 in 1; the look
        // slots below expect exactly these sizes.
        writeLutDocument(cubeLook, 3, 6, numberedEntries(216));
        writeLutDocument(curveLook, 1, 16, numberedEntries(16));
    }

    // The archive path of a gamut row's table: "GAMUT LIMIT/", the row's file, then ".cube".
    static std::string gamutEntry(const LUT &row) { return "GAMUT LIMIT/" + row.file.string() + ".cube"; }

    // Resolves into a zero-initialised block, so a slot the resolver leaves alone reads as null
    // and 0. The default 4 × 2 matches the packed PNGs.
    RenderParams resolved(const PluginParams &params, int width = 4, int height = 2)
    {
        RenderParams block{};
        resolveTablesAndImages(params, width, height, block);
        return block;
    }

    // Both paths are set when the fixture is built, before SetUp writes the looks there.
    const std::string cubeLook = staging.file("cube.x01");
    const std::string curveLook = staging.file("curve.x01");
};

TEST_F(TableResolutionTest, EverySlotTakesItsTable)
{
    PluginParams p;
    // The five 3D slots share one look, so each must hold the very pointer the cache gives for it.
    p.idtPath = p.outputPath = p.negativePath = p.printPath = p.postProcessPath = cubeLook;
    p.contrastPath = curveLook;
    p.contrastEnabled = p.negativeEnabled = p.printEnabled = p.postProcessEnabled = true;
    p.gamutREnabled = p.gamutGEnabled = p.gamutBEnabled = p.testVDLUT = true;
    const RenderParams b = resolved(p);

    const LUTLoader *look = getCachedLUT(cubeLook);
    for (const auto &[table, size] : {std::pair{b.idtLut, b.idtLutDim}, {b.outputLut, b.outputLutDim},
                                      {b.negativeLut, b.negativeLutDim}, {b.printLut, b.printLutDim},
                                      {b.postProcessLut, b.postProcessLutDim}}) {
        EXPECT_EQ(table, look->getPtr());
        EXPECT_EQ(size, 6u);
    }
    EXPECT_EQ(b.contrastLut, getCachedLUT(curveLook)->getPtr());
    EXPECT_EQ(b.contrastLutDim, 16u);
    // These match cube(2), cube(3) and cube(4) from SetUp, so a swap among R, G and B would show.
    EXPECT_EQ(b.gamutLutRDim, 2u);
    EXPECT_EQ(b.gamutLutGDim, 3u);
    EXPECT_EQ(b.gamutLutBDim, 4u);
    EXPECT_EQ(b.zonesLutDim, 5u);
    EXPECT_EQ(b.zonesLut, getCachedLUT("VD/" + g_paletteVDTestLUT.file.string() + ".cube")->getPtr());
}

// Each look slot with a look of its own, of its own size: a slot that took
// another slot's path would show that look's table and size.
TEST_F(TableResolutionTest, EachLookSlotTakesItsOwnLook)
{
    // Member pointers let one loop write all six paths and another check every table and size.
    struct Slot {
        const char *name;
        int dimensions;
        int size;
        std::string PluginParams::*path;
        const float *RenderParams::*table;
        std::uint32_t RenderParams::*tableSize;
    };
    const Slot slots[] = {
        {"input", 3, 2, &PluginParams::idtPath, &RenderParams::idtLut, &RenderParams::idtLutDim},
        {"contrast", 1, 7, &PluginParams::contrastPath, &RenderParams::contrastLut, &RenderParams::contrastLutDim},
        {"negative", 3, 3, &PluginParams::negativePath, &RenderParams::negativeLut, &RenderParams::negativeLutDim},
        {"print", 3, 4, &PluginParams::printPath, &RenderParams::printLut, &RenderParams::printLutDim},
        {"output", 3, 5, &PluginParams::outputPath, &RenderParams::outputLut, &RenderParams::outputLutDim},
        {"postprocess", 3, 6, &PluginParams::postProcessPath, &RenderParams::postProcessLut,
         &RenderParams::postProcessLutDim},
    };
    PluginParams p;
    // The input and output slots take their look by path alone, with no enable flag.
    p.contrastEnabled = p.negativeEnabled = p.printEnabled = p.postProcessEnabled = true;
    for (const Slot &slot : slots) {
        const std::string look = staging.file(std::string(slot.name) + ".x01");
        // A 1D look has size entries and a 3D one size³: the input look at edge 2 gets 8, the
        // contrast look 7.
        const int entries = slot.dimensions == 1 ? slot.size : slot.size * slot.size * slot.size;
        writeLutDocument(look, slot.dimensions, slot.size, numberedEntries(entries));
        p.*slot.path = look;
    }
    const RenderParams b = resolved(p);

    for (const Slot &slot : slots) {
        SCOPED_TRACE(slot.name);
        EXPECT_EQ(b.*slot.tableSize, std::uint32_t(slot.size));
        EXPECT_EQ(b.*slot.table, getCachedLUT(p.*slot.path)->getPtr());
    }
}

// Slots whose stage is off, or whose path is empty, stay null and 0 without
// touching the archive: the archive file is gone, so any load would fail.
TEST_F(TableResolutionTest, StagesOffOrWithoutPathLoadNothing)
{
    // Deleting the archive and closing it makes any load fail; the archive must still be closed
    // afterwards.
    std::filesystem::remove(archivePath());
    FileArchive::getInstance()->closeArchive();
    PluginParams p;
    p.contrastPath = p.negativePath = p.printPath = cubeLook; // chosen but switched off
    p.postProcessEnabled = true;                              // switched on without a choice
    p.testVDOverlay = true;                                   // the guide without the zones LUT
    const RenderParams b = resolved(p);
    // The overlay is on without the zones LUT, so the guide image stays absent as well.
    for (const std::uint32_t size : {b.idtLutDim, b.contrastLutDim, b.negativeLutDim, b.printLutDim, b.outputLutDim,
                                     b.postProcessLutDim, b.gamutLutRDim, b.zonesLutDim, b.testImageSize,
                                     b.guideImageSize})
        EXPECT_EQ(size, 0u);
    EXPECT_EQ(b.postProcessLut, nullptr);
    EXPECT_EQ(b.guideImage, nullptr);
    EXPECT_FALSE(FileArchive::getInstance()->isOpened());
}

// A table of the other kind would be read far outside its data by the stage:
// the render fails instead.
struct WrongKind {
    // The test's name suffix, the choice that puts a look of the wrong kind in a slot, and the
    // text the log must hold.
    const char *name;
    std::function<void(PluginParams &, const std::string &cubePath, const std::string &curvePath)> choose;
    const char *logged;
};

class TableResolutionKinds : public TableResolutionTest, public testing::WithParamInterface<WrongKind> {};

TEST_P(TableResolutionKinds, WrongKindFailsWithTheFatalStatus)
{
    PluginParams p;
    GetParam().choose(p, cubeLook, curveLook);
    // The resolve must end in kOfxStatErrFatal; on failure the whole log is printed.
    EXPECT_EQ(raisedStatus([&] { resolved(p); }), kOfxStatErrFatal);
    EXPECT_NE(log.text().find(GetParam().logged), std::string::npos) << log.text();
}

// The cube look in the 1D contrast slot, and the curve look in the 3D input and post-process
// slots; each instance is named by its case's name.
INSTANTIATE_TEST_SUITE_P(
    Slots, TableResolutionKinds,
    testing::Values(WrongKind{"CubeForContrast",
                              [](PluginParams &p, const std::string &cubePath, const std::string &) {
                                  p.contrastEnabled = true;
                                  p.contrastPath = cubePath;
                              },
                              "is 3D where a 1D LUT is needed"},
                    WrongKind{"CurveForInput",
                              [](PluginParams &p, const std::string &, const std::string &curvePath) {
                                  p.idtPath = curvePath;
                              },
                              "is 1D where a 3D LUT is needed"},
                    WrongKind{"CurveForPostProcess",
                              [](PluginParams &p, const std::string &, const std::string &curvePath) {
                                  p.postProcessEnabled = true;
                                  p.postProcessPath = curvePath;
                              },
                              "is 1D where a 3D LUT is needed"}),
    [](const auto &info) { return info.param.name; });

TEST_F(TableResolutionTest, GuideAndTestImageAtTheFrameSize)
{
    PluginParams p;
    p.testVDLUT = p.testVDOverlay = true;
    p.testSat = p.testTone = true; // only one test image: saturation before tone
    const RenderParams b = resolved(p, 7, 3);
    // Images come at the frame size, 7 × 3 RGBA: 7·3·4 = 84 bytes each.
    EXPECT_EQ(b.guideImageSize, 7u * 3 * 4);
    EXPECT_EQ(b.guideImage, ImageContainer::getInstance().getImage(std::string(vdOverlayFile), 7, 3, true)->getImageData());
    EXPECT_EQ(b.testImage,
              ImageContainer::getInstance().getImage(std::string(testSatRampFile), 7, 3, true)->getImageData());
    EXPECT_EQ(b.testImageSize, 7u * 3 * 4);
}

// The LUT export resolves at 1 × 1: a test image still comes, at that size.
TEST_F(TableResolutionTest, LightnessRampFirstAndAtOnePixelForAnExport)
{
    PluginParams p;
    p.testRamp = p.testSat = true;
    // At 1 × 1 the lightness ramp wins over saturation and comes as one RGBA pixel of 4 bytes.
    const RenderParams b = resolved(p, 1, 1);
    EXPECT_EQ(b.testImage,
              ImageContainer::getInstance().getImage(std::string(testLightRampFile), 1, 1, true)->getImageData());
    EXPECT_EQ(b.testImageSize, 4u);
}

// Images are flipped on loading: the PNG's top row is the frame's top row,
// which OpenFX numbers last.
TEST_F(TableResolutionTest, TheImagesFirstRowIsThePngsLast)
{
    PluginParams p;
    p.testTone = true;
    const RenderParams b = resolved(p);
    const std::vector<std::uint8_t> png = patternPixels(4, 2);
    // Each PNG row of 4 RGBA pixels is 16 bytes: its second row must lead the image and its first
    // follow.
    EXPECT_TRUE(std::equal(png.begin() + 16, png.end(), b.testImage));
    EXPECT_TRUE(std::equal(png.begin(), png.begin() + 16, b.testImage + 16));
}

} // namespace
