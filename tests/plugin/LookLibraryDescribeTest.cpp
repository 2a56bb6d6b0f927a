#include "BundleFixture.h"

#include "ofx/OfxParam.h"
#include "tests/catalogue/LookLibraryFiles.h"
#include "tests/host/HostImage.h"
#include "tests/host/ImagePainting.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One choice parameter's expected options, in host order, and its expected default index into
// them.
struct ChoiceRows {
    const char *param;
    std::vector<std::string> options;
    int defaultIndex;
};

// The effect as a host sees it with a given look library in the private
// application tree, set up before the bundle loads.
class LookLibraryDescribeTest : public BundleTest {
protected:
    void describeWithLibrary(const fs::path &sample)
    {
        requireIsolatedTree();
        // This is an absolute path, so it is only written after the isolated tree is required.
        const fs::path library = "/usr/local/TintoraAi/vexa-shared/Tintora_X01s";
        // The folder is created even for an empty sample. The empty-library tests therefore see an
        // existing but empty folder, unlike the last test, which puts a file there.
        fs::create_directories(library);
        // When the source is a directory, the recursive copy puts its contents into the existing
        // library folder rather than nesting it.
        if (!sample.empty())
            fs::copy(sample, library, fs::copy_options::recursive);
        // An ASSERT failure here returns only from this helper. The failure is still recorded, but
        // the calling test goes on.
        ASSERT_EQ(plugin->load(), kOfxStatOK);
        ASSERT_EQ(plugin->describe(), kOfxStatOK);
        ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
    }

    void expectChoices(const std::vector<ChoiceRows> &rows)
    {
        const testhost::HostEffect &descriptor = plugin->contextDescriptor(kOfxImageEffectContextFilter);
        for (const ChoiceRows &row : rows) {
            // at() throws if a parameter is missing, which fails the test with an exception rather
            // than an expectation.
            const testhost::PropertyStore &props = descriptor.params.at(row.param).props();
            // Streaming the parameter name names the failing row in the test output.
            EXPECT_EQ(props.strings(kOfxParamPropChoiceOption), row.options) << row.param;
            EXPECT_EQ(props.integer(kOfxParamPropDefault), row.defaultIndex) << row.param;
        }
    }
};

// Looks in key order (bytes: upper case first) after the placeholder; the
// output profile defaults to the REC709 look by its uid.
TEST_F(LookLibraryDescribeTest, SampleLibraryFillsTheChoices)
{
    describeWithLibrary(SHADEFORGE_SAMPLE_LOOKS);
    expectChoices({
        {"idtProfile", {"Select Camera", "ARRI Log C"}, 0},
        {"outputProfileOptions", {"Select Output", "REC709", "sRGB"}, 1},
        {"contrastOptions", {"Select Contrast", "FUJI 3510", "KODAK 2383", "L1"}, 0},
        {"colorPaletteBOptions", {"Select Print Stock", "Fuji CP 3510", "Kodak Vision Color Print 2383"}, 0},
        {"postProcessOptions", {"ENR", "FPE"}, 0},
        {"colorPaletteAOptions",
         {"None Selected", "Belarin", "Major", "Minor", "Negative Stock", "Negative Stock GEN 2", "Photo Stock"},
         0},
        {"colorPaletteBelarinSelections", {"Select Belarin Stock", "Belarin Soft"}, 0},
        {"colorPaletteMajorSelections", {"Select Major Stock", "Major A"}, 0},
        {"colorPaletteMinorSelections", {"Select Minor Stock", "Minor C"}, 0},
        {"colorPaletteNegativeSelections",
         {"Select Negative Stock", "Fuji Eterna 8553 Negative", "Kodak 5219 Vision 3 500T"}, 0},
        {"colorPaletteNegativeGEN2Selections", {"Select Negative Stock GEN 2"}, 0},
        {"colorPalettePhotoStockSelections", {"Select Photo Stock", "Kodak Portra 400"}, 0},
    });
}

// The post-process choice has no placeholder of its own: a stand-in keeps it
// a valid choice for hosts.
TEST_F(LookLibraryDescribeTest, EmptyLibraryLeavesOnlyPlaceholders)
{
    // An empty path skips the copy and leaves the folder empty.
    describeWithLibrary({});
    expectChoices({
        {"idtProfile", {"Select Camera"}, 0},
        {"outputProfileOptions", {"Select Output"}, 0},
        {"contrastOptions", {"Select Contrast"}, 0},
        {"colorPaletteBOptions", {"Select Print Stock"}, 0},
        {"postProcessOptions", {"No Post Process Look"}, 0},
        {"colorPaletteMajorSelections", {"Select Major Stock"}, 0},
        {"colorPaletteNegativeSelections", {"Select Negative Stock"}, 0},
    });
}

// Choosing the stand-in with post-processing on grades like post-processing
// off: it names no LUT.
TEST_F(LookLibraryDescribeTest, PostProcessStandInRendersWithoutALUT)
{
    describeWithLibrary({});
    const OfxRectI bounds{0, 0, 16, 4};
    testhost::HostImage source(testhost::HostImage::Layout{bounds});
    testhost::paintGradient(source);
    std::vector<std::vector<float>> frames;
    for (const int postProcessing : {0, 1}) {
        ASSERT_EQ(plugin->createInstance(kOfxImageEffectContextFilter,
                                         {{"saturation", 0.4},
                                          {"postProcessAdjust", postProcessing},
                                          {"postProcessOptions", 0},
                                          {"postProcessValue", 1.0}}),
                  kOfxStatOK);
        testhost::HostImage output(testhost::HostImage::Layout{bounds});
        // The source image is shared by both passes, while each pass gets a fresh output image.
        plugin->instance().findClip("Source")->image = &source;
        plugin->instance().findClip("Output")->image = &output;
        ASSERT_EQ(plugin->render(plugin->instance(), {0, bounds}), kOfxStatOK);
        frames.emplace_back();
        // The pixels are flattened row by row, four floats each: 16 × 4 pixels give 256 values per
        // frame.
        for (int y = 0; y < bounds.y2; ++y)
            for (int x = 0; x < bounds.x2; ++x)
                frames.back().insert(frames.back().end(), output.pixel(x, y), output.pixel(x, y) + 4);
        // The instance is destroyed so the next pass's createInstance starts from a fresh one.
        ASSERT_EQ(plugin->destroyInstance(), kOfxStatOK);
    }
    EXPECT_EQ(frames[0], frames[1]);
}

// Something other than a folder where the library belongs: the host still
// gets the effect, and the log says what was wrong.
TEST_F(BundleTest, UnreadableLibraryLoadsTheEffectAndLogsWhy)
{
    // This test uses BundleTest directly, because describeWithLibrary would create the folder this
    // test replaces with a file.
    requireIsolatedTree();
    fs::create_directories("/usr/local/TintoraAi/vexa-shared");
    std::ofstream("/usr/local/TintoraAi/vexa-shared/Tintora_X01s") << "not a folder";

    const std::vector<std::string> lines = logLinesOfAChildThatDescribed(*plugin);
    EXPECT_TRUE(std::ranges::any_of(lines, [](const std::string &line) {
        // ends_with matches the message whatever prefix the log line carries.
        return line.ends_with("[error] Unable to read look library folder "
                              "/usr/local/TintoraAi/vexa-shared/Tintora_X01s: Not a directory");
    })) << "log lines: " << lines.size();
}

} // namespace
