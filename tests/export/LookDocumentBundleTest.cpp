/*
 * Moves a look from one instance to another through a look document, with the sample library
 * bundle. One instance is edited to choose catalogue rows and is exported through its button. The
 * document must name each chosen LUT by the uid of its sample file. A second instance then imports
 * the document and must select the same rows, with the intensities restored within the document's
 * precision.
 */
#include "SampleLibraryBundle.h"

#include "ofx/OfxParam.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// A look moves from one instance to another through a look document.
class LookDocumentBundleTest : public SampleLibraryBundle
{};

TEST_F(LookDocumentBundleTest, ExportedLookCarriesItsLutsByUidAndImportSelectsThem)
{
    testhost::HostEffect& graded = newInstance();
    // Rows of the sample library: see the choices it fills.
    const testhost::ParamValues choices{
        {"colorPaletteAOptions", 4},           {"colorPaletteNegativeSelections", 2},
        {"colorPaletteAIntensity", 0.7},       {"colorPaletteBOptions", 2},
        {"contrastOptions", 3},                {"postProcessOptions", 1},
        {"postProcessAdjust", 1},              {"postProcessValue", 0.4},
        {"gainB", 1.2}};
    // Each edit must be accepted, or the exported look would differ from the one the test checks.
    for (const auto& [name, value] : choices)
        ASSERT_EQ(plugin->userEdit(graded, name, value), kOfxStatOK) << name;

    // The path has no extension: the export appends .x01, so the document is read from the path
    // plus ".x01".
    const fs::path path = folder / "sample look";
    ASSERT_EQ(pressExportX01(*plugin, graded, path.string(), {"Sample look", "from the samples", "Film", "print"}),
              kOfxStatOK);
    const vexa::X01Doc doc = readDocument(path.string() + ".x01");
    EXPECT_EQ(doc.name, "Sample look");
    EXPECT_EQ(doc.note, "from the samples");
    const vexa::SFParams& set = doc.sfParams();
    // The rows chosen above are stored as the uids of their sample files, not as row numbers.
    EXPECT_EQ(set.negativeGamutUID, sampleUid("shadeforge_negative_gamut/Kodak 5219 Vision 3 500T.x01"));
    EXPECT_EQ(set.printGamutUID, sampleUid("shadeforge_print_gamut/Kodak Vision Color Print 2383.x01"));
    EXPECT_EQ(set.printContrastUID, sampleUid("shadeforge_contrast/L1.x01"));
    EXPECT_EQ(set.postProcessUID, sampleUid("shadeforge_postprocess/FPE.x01"));

    testhost::HostEffect& imported = newInstance();
    ASSERT_EQ(pressImportX01(*plugin, imported, path.string() + ".x01"), kOfxStatOK);
    // The import is compared with the exported instance, not with the edited numbers, so any
    // adjustment made on edit counts the same on both sides.
    const auto exportedValues = paramValues(graded);
    const auto importedValues = paramValues(imported);
    for (const char* name : {"colorPaletteAOptions", "colorPaletteNegativeSelections", "colorPaletteBOptions",
                             "contrastOptions", "postProcessOptions", "postProcessAdjust"})
        EXPECT_EQ(importedValues.at(name), exportedValues.at(name)) << name;
    // Doubles pass through the document's text, so they are matched to within 1e-4 and not
    // exactly.
    for (const char* name : {"colorPaletteAIntensity", "postProcessValue", "gainB"})
        EXPECT_NEAR(std::get<double>(importedValues.at(name)), std::get<double>(exportedValues.at(name)), 1e-4)
            << name;
    // Only the chosen palette's stock choice shows.
    const testhost::PropertyStore& stock = imported.params.at("colorPaletteNegativeSelections").props();
    // The imported stock choice is enabled and not secret, while colorPaletteMajorSelections stays
    // secret.
    EXPECT_EQ(stock.integer(kOfxParamPropEnabled), 1);
    EXPECT_EQ(stock.integer(kOfxParamPropSecret), 0);
    EXPECT_EQ(imported.params.at("colorPaletteMajorSelections").props().integer(kOfxParamPropSecret), 1);
}

} // namespace
