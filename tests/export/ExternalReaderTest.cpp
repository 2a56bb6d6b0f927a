/*
 * Exports a look with every stage active through the save dialog, has OpenColorIO's ociobakelut
 * resample the written cube at the same size, and compares each resampled lattice point with
 * processPixel applied to the same colour. Agreement within 1e-6 means an outside reader
 * interprets the file's order and values as the kernel renders them.
 */
#include "DialogDriver.h"
#include "DialogFixture.h"

#include "sources/LUTExport.h"
#include "sources/ParameterPreparation.h"
#include "sources/PixelKernel.h"

#include "shared/LUTLoader.h"
#include "Util/RunProgram.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace TintoraBeta2;

namespace {

constexpr Rational kOne = {1, 1};

// Every built-in stage at work, so that the lattice is far from the identity.
PluginParams fullLook()
{
    PluginParams look;
    look.liftEnabled = look.gammaEnabled = look.gainEnabled = look.printerLightsEnabled = true;
    look.liftMaster = 0.02f;
    look.liftB = 0.05f;
    look.gammaMaster = 1.0f;
    look.gammaR = 1.2f;
    look.gammaG = 0.9f;
    look.gammaB = 1.0f;
    look.gainMaster = 1.1f;
    look.gainR = 1.0f;
    look.gainG = 0.95f;
    look.gainB = 0.8f;
    look.printerLightG = 0.03f;
    look.cmyEnabled = true;
    look.cmyAmount = 1.0f;
    look.cmyC = 0.9f;
    look.cmyM = 1.0f;
    look.cmyY = 1.1f;
    look.pushPullEnabled = true;
    look.pushPull = 1.3f;
    look.temperatureEnabled = true;
    look.temperature = 600.0f;
    look.saturationEnabled = true;
    look.saturation = 0.4f;
    look.crunchEnabled = true;
    look.crunchAmount = 0.3f;
    look.globalBlendEnabled = true;
    look.globalBlend = 0.9f;
    return look;
}

using ExternalReaderTest = DialogFixture;

// OpenColorIO reads the exported file on its own terms: at every lattice
// point its result is what the render kernel gives for that colour.
TEST_F(ExternalReaderTest, OpenColorIoReadsTheExportAsTheKernelRendersIt)
{
    constexpr int size = 33;
    // Names the file "look" in the dialog that exportLUT opens; the cube read below is look.cube,
    // so the extension is added by the export.
    DialogDriver driver([](GtkFileChooserDialog* dialog) { acceptName(dialog, "look"); });
    ASSERT_EQ(exportLUT(fullLook(), size, folder.path().string()), ExportResult::Written);

    const std::string resampled = (folder / "resampled.cube").string();
    // The resample uses the same size and a format LUTLoader reads, so its points line up one to
    // one with the lattice below.
    ASSERT_EQ(vexa::runProgram({"ociobakelut", "--lut", (folder / "look.cube").string(), "--format", "resolve_cube", "--cubesize",
                   std::to_string(size), resampled}),
              0);
    LUTLoader ocio;
    ASSERT_TRUE(ocio.load(resampled));
    ASSERT_EQ(ocio.getDimensions(), static_cast<std::uint32_t>(size));

    RenderParams block;
    preprocessParams(fullLook(), 1, 1, block);
    const float* values = ocio.getPtr();
    const float last = static_cast<float>(size - 1);
    float largestChange = 0.0f;
    for (int b = 0; b < size; ++b)
        for (int g = 0; g < size; ++g)
            for (int r = 0; r < size; ++r) {
                // Dividing by size-1 puts both ends of the unit range on the lattice: with size
                // 33, r = 32 gives 1.0.
                const rgba point = {static_cast<float>(r) / last, static_cast<float>(g) / last,
                                    static_cast<float>(b) / last, 1.0f};
                const rgba expected = processPixel(point, block, 0, 0, 0, 0, kOne, kOne, true);
                // Red varies fastest, then green, then blue, with three floats per point. With
                // size 33, r=1 is offset 3, g=1 is offset 99, and b=1 is offset 3267.
                const float* actual = values + 3 * ((b * size + g) * size + r);
                ASSERT_NEAR(actual[0], expected.r, 1e-6f) << r << " " << g << " " << b;
                ASSERT_NEAR(actual[1], expected.g, 1e-6f) << r << " " << g << " " << b;
                ASSERT_NEAR(actual[2], expected.b, 1e-6f) << r << " " << g << " " << b;
                // Only the red channel's change is tracked. That is enough to show that the look
                // moves colours by more than 0.05 somewhere.
                largestChange = std::max(largestChange, std::abs(expected.r - point.r));
            }
    EXPECT_GT(largestChange, 0.05f) << "the look must change colours for the comparison to mean anything";
}

} // namespace
