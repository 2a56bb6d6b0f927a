#include "GpuBundleFixture.h"
#include "GpuComparison.h"
#include "KernelSources.h"

#include "shared/FileArchive.h"
#include "tests/catalogue/LookLibraryFiles.h"
#include "tests/pipeline/CaseNames.h"

#include <cmath>
#include <iterator>
#include <limits>
#include <string>

namespace fs = std::filesystem;

namespace {

// The bundle's CPU path against its OpenCL path on PoCL, relative to values
// beyond 1: single-precision powers and curves on the device, and the
// gamut-limit and zones tables amplifying what reaches them.
constexpr float kBundleTolerance = 1e-4f;

class OpenCLBundleTest : public GpuBundleTest {
protected:
    // Renders the frame (the oracle frame when empty) on the CPU and on
    // OpenCL and compares them with matchesCpu within kBundleTolerance.
    void expectOpenCLMatchesCpu(const testhost::HostImage::Layout &layout, const std::vector<float> &frame)
    {
        attach(layout, frame);
        ASSERT_EQ(plugin->render(*instance, {0, layout.bounds}), kOfxStatOK);
        const std::vector<float> cpu = outputFrame();
        attach(layout, frame);
        ASSERT_EQ(renderOn(device().queue()), kOfxStatOK);
        const std::vector<float> gpu = outputFrame();
        const int width = layout.bounds.x2 - layout.bounds.x1;
        int mismatches = 0;
        for (std::size_t i = 0; i < cpu.size(); ++i) {
            if (!matchesCpu(gpu[i], cpu[i], kBundleTolerance) && ++mismatches <= 5) {
                const std::size_t pixel = i / 4;
                ADD_FAILURE() << "pixel " << pixel % width << "," << pixel / width << " channel " << i % 4 << ": "
                              << gpu[i] << " on OpenCL, " << cpu[i] << " on the CPU";
            }
        }
        EXPECT_EQ(mismatches, 0);
    }

    // A copy of the built bundle's binary, with no archive beside it.
    fs::path bundleWithoutArchive()
    {
        const fs::path bundlePath = folder / "Shadeforge.ofx.bundle";
        const fs::path binary = bundlePath / "Contents/Linux-x86-64/Shadeforge.ofx";
        fs::create_directories(binary.parent_path());
        fs::create_directories(bundlePath / "Contents/Resources");
        fs::copy_file(testhost::LoadedBundle::binaryPath(builtBundle()), binary);
        return bundlePath;
    }

    // A copy of the built bundle whose archive holds the kernel sources given
    // (entry name and text) and nothing else.
    std::string bundleWithSources(const std::vector<std::pair<std::string, std::string>> &sources)
    {
        const fs::path bundlePath = bundleWithoutArchive();
        FileArchive archive;
        for (const auto &[entry, text] : sources) {
            const std::string file = folder.file(std::to_string(std::hash<std::string>{}(entry)));
            std::ofstream(file, std::ios::binary) << text;
            EXPECT_TRUE(archive.addFile(file, entry));
        }
        EXPECT_TRUE(archive.writeArchive((bundlePath / "Contents/Resources/data.bin").string()));
        return bundlePath.string();
    }
};

// Channel stages that change every pixel, as user edits.
const std::vector<std::pair<std::string, testhost::PropertyStore::Value>> kChannelStages = {
    {"liftR", 0.05},         {"liftB", -0.04}, {"gammaG", 1.3},        {"gainB", 1.2},
    {"PrinterLightR", 0.02}, {"C", 0.9},       {"Y", 1.1},             {"PushPullLight", 1.2},
    {"temperature", 600.0},  {"saturation", 0.4}, {"crunchAmount", 0.5},
};

TEST_F(OpenCLBundleTest, EveryStageMatchesTheCpuRender)
{
    open(builtBundle());
    for (const auto &[name, value] : kChannelStages)
        edit(name, value);
    for (const char *toggle : {"gamutRAdjust", "gamutGAdjust", "gamutBAdjust", "testVDLUTToggle"})
        edit(toggle, 1);
    edit("globalBlend", 0.8);
    // Whole-pixel row padding and an origin away from 0: the kernel must
    // take the row length from the row bytes and address from the bounds.
    expectOpenCLMatchesCpu({{-7, 3, 293, 21}, 3 * 16}, {});
}

struct SpecialValuesLook {
    const char *name;
    const char *hostName; // a host whose default profiles are the built-in LogC3 transforms, or ours
    std::vector<std::pair<std::string, testhost::PropertyStore::Value>> edits;
};

void PrintTo(const SpecialValuesLook &look, std::ostream *out)
{
    *out << look.name;
}

const SpecialValuesLook kSpecialValuesLooks[] = {
    // The blend at 1 with no input table: a non-finite ungraded colour must
    // not reach the output.
    {"channel stages alone", "com.shadeforge.testhost", {{"idtProfile", 0}, {"outputProfileOptions", 0}}},
    // Every table slot and image.
    {"every table",
     "com.shadeforge.testhost",
     {{"idtProfile", 1},
      {"outputProfileOptions", 2},
      {"contrastOptions", 1},
      {"contrastIntensity", 0.7},
      {"colorPaletteAOptions", 1},
      {"colorPaletteBelarinSelections", 1},
      {"colorPaletteAIntensity", 0.9},
      {"colorPaletteBOptions", 1},
      {"colorPaletteBIntensity", 0.8},
      {"postProcessAdjust", 1},
      {"postProcessOptions", 1},
      {"postProcessValue", 0.6},
      {"gamutRAdjust", 1},
      {"gamutGAdjust", 1},
      {"gamutBAdjust", 1},
      {"testVDLUTToggle", 1},
      {"testVDOverlayToggle", 1}}},
    // The built-in ACEScg to LogC3 curve and back, blended: values near the
    // float maximum stay finite through the encode as on the CPU, and decode
    // past the float range to the CPU's infinities.
    {"built-in LogC3", "uk.co.thefoundry.nuke", {{"globalBlendEnabled", 1}, {"globalBlend", 0.8}}},
};

class SpecialValuesTest : public OpenCLBundleTest, public testing::WithParamInterface<SpecialValuesLook> {};

TEST_P(SpecialValuesTest, OpenCLGivesTheCpuRender)
{
    std::filesystem::copy(SHADEFORGE_SAMPLE_LOOKS, lookLibrary(), std::filesystem::copy_options::recursive);
    testhost::HostConfig config;
    config.name = GetParam().hostName;
    open(builtBundle(), config);
    for (const auto &[name, value] : kChannelStages)
        edit(name, value);
    for (const auto &[name, value] : GetParam().edits)
        edit(name, value);
    expectOpenCLMatchesCpu({{0, 0, kSpecialValuesWidth, kSpecialValuesHeight}}, specialValuesFrame());
}

INSTANTIATE_TEST_SUITE_P(Looks, SpecialValuesTest, testing::ValuesIn(kSpecialValuesLooks),
                         caseName<SpecialValuesLook>);

TEST_F(OpenCLBundleTest, BuildsOncePerCommandQueue)
{
    const char *built = "Built the OpenCL kernel for a command queue";
    inChild([&] {
        open(builtBundle());
        attach({{0, 0, 40, 8}});
        const bool rendered = renderOn(device().queue()) == kOfxStatOK && renderOn(device().queue()) == kOfxStatOK &&
                              renderOn(device().newQueue()) == kOfxStatOK;
        return holds(rendered, "three renders") && holds(output->pixel(3, 3)[0] != kUntouched, "output written");
    });
    EXPECT_EQ(logLinesWith({built}), 2u) << "one build for the two renders on the first queue, one for the second";
}

// How many references the context has: the host's own and those of what was
// made in it and not yet released.
cl_uint contextReferences(cl_context context)
{
    cl_uint references = 0;
    if (clGetContextInfo(context, CL_CONTEXT_REFERENCE_COUNT, sizeof references, &references, nullptr) != CL_SUCCESS)
        return 0;
    return references;
}

// The unload action lets go of the kernels, and of the host contexts they
// hold: the next load builds again for the same queue.
TEST_F(OpenCLBundleTest, UnloadReleasesTheQueuesKernels)
{
    const char *built = "Built the OpenCL kernel for a command queue";
    inChild([&] {
        const cl_uint referencesBefore = contextReferences(device().context());
        open(builtBundle());
        attach({{0, 0, 40, 8}});
        const bool first = renderOn(device().queue()) == kOfxStatOK;
        const bool unloaded = plugin->destroyInstance() == kOfxStatOK && plugin->unload() == kOfxStatOK;
        const cl_uint referencesAfter = contextReferences(device().context());
        open(builtBundle());
        attach({{0, 0, 40, 8}});
        return holds(referencesBefore > 0, "the context answers its reference count") &&
               holds(referencesAfter == referencesBefore,
                     "the context's references after the unload: " + std::to_string(referencesAfter) + ", before the " +
                         "first render: " + std::to_string(referencesBefore)) &&
               holds(first, "render before the unload") && holds(unloaded, "instance destroyed and unloaded") &&
               holds(renderOn(device().queue()) == kOfxStatOK, "render after the next load") &&
               holds(output->pixel(3, 3)[0] != kUntouched, "output written");
    });
    EXPECT_EQ(logLinesWith({built}), 2u) << "one build before the unload, one after the next load";
}

TEST_F(OpenCLBundleTest, BrokenSourceFailsEveryRenderOnThatQueueAfterOneBuild)
{
    const std::string body = kernelBodySource();
    const std::string brokenBundle = bundleWithSources(
        {{"OCL/lut_cuda.h", kernelHeaderSource()}, {"OCL/tintora_cuda.cu", body.substr(0, body.size() / 2)}});
    inChild([&] {
        open(brokenBundle);
        attach({{0, 0, 40, 8}});
        return holds(renderOn(device().queue()) == kOfxStatErrUnsupported, "first render unsupported") &&
               holds(renderOn(device().queue()) == kOfxStatErrUnsupported, "second render unsupported") &&
               holds(output->pixel(3, 3)[0] == kUntouched, "output untouched");
    });
    EXPECT_EQ(logLinesWith({"Unable to build program"}), 1u);
    // The compiler's own account of the fault follows, once, with the build
    // status as its code.
    EXPECT_EQ(logLinesWith({"OpenCL Error: -2 "}), 1u);
    EXPECT_EQ(logLinesWith({"Skipping OpenCL processing due to invalid kernel"}), 2u);
}

TEST_F(OpenCLBundleTest, MissingSourceEntryFailsTheRenderAndIsReadAgainNextTime)
{
    const std::string partialBundle = bundleWithSources({{"OCL/lut_cuda.h", kernelHeaderSource()}});
    inChild([&] {
        open(partialBundle);
        attach({{0, 0, 40, 8}});
        return holds(renderOn(device().queue()) == kOfxStatFailed, "first render failed") &&
               holds(renderOn(device().queue()) == kOfxStatFailed, "second render failed") &&
               holds(output->pixel(3, 3)[0] == kUntouched, "output untouched");
    });
    EXPECT_EQ(logLinesWith({"Failed to read OCL/tintora_cuda.cu"}), 2u);
    EXPECT_EQ(logLinesWith({"OpenCL render failed"}), 2u);
}

// Without its archive the bundle cannot build the kernel: that is fatal for
// the render, not a frame quietly left as it was.
TEST_F(OpenCLBundleTest, UnopenableArchiveFailsTheRenderFatally)
{
    const std::string bundlePath = bundleWithoutArchive().string();
    inChild([&] {
        open(bundlePath);
        // No table either, so only the kernel's sources need the archive.
        const bool noTables = plugin->userEdit(*instance, "idtProfile", 0) == kOfxStatOK &&
                              plugin->userEdit(*instance, "outputProfileOptions", 0) == kOfxStatOK;
        attach({{0, 0, 40, 8}});
        return holds(noTables, "profiles set to none") && holds(renderOn(device().queue()) == kOfxStatErrFatal, "render failed fatally") &&
               holds(output->pixel(3, 3)[0] == kUntouched, "output untouched");
    });
    EXPECT_EQ(logLinesWith({"Unable to load archive"}), 1u);
    EXPECT_EQ(logLinesWith({"Built the OpenCL kernel"}), 0u);
}

struct RefusedFrame {
    const char *name;
    testhost::HostImage::Layout source;
    testhost::HostImage::Layout output;
    const char *reason;
};

const RefusedFrame kRefusedFrames[] = {
    // Eight bytes of padding: half a float RGBA pixel.
    {"padded by half a pixel", {{0, 0, 40, 8}, 8}, {{0, 0, 40, 8}, 8},
     "row bytes are not a whole number of float RGBA pixels"},
    {"stored bottom-up", {{0, 0, 40, 8}, 0, true}, {{0, 0, 40, 8}, 0, true},
     "rows are stored bottom-up or have no length"},
    // The kernel would write the output's rows at the source's length.
    {"output wider than the source", {{0, 0, 40, 8}}, {{0, 0, 41, 8}},
     "the output image's bounds differ from the source image's"},
};

void PrintTo(const RefusedFrame &frame, std::ostream *out)
{
    *out << frame.name;
}

class RefusedFrameTest : public OpenCLBundleTest, public testing::WithParamInterface<RefusedFrame> {};

// The status, the output untouched and the reason logged.
TEST_P(RefusedFrameTest, IsRefusedBeforeAnyLaunch)
{
    const RefusedFrame &row = GetParam();
    inChild([&] {
        open(builtBundle());
        attach(row.source);
        output = std::make_unique<testhost::HostImage>(row.output);
        testhost::fill(*output, kUntouched);
        instance->findClip("Output")->image = output.get();
        return holds(renderOn(device().queue()) == kOfxStatErrValue, "render refused") &&
               holds(output->pixel(3, 3)[0] == kUntouched, "output untouched");
    });
    EXPECT_EQ(logLinesWith({std::string("GPU render refused: ") + row.reason}), 1u);
}

INSTANTIATE_TEST_SUITE_P(Frames, RefusedFrameTest, testing::ValuesIn(kRefusedFrames), caseName<RefusedFrame>);

TEST_F(OpenCLBundleTest, RenderWithoutACommandQueueFails)
{
    inChild([&] {
        open(builtBundle());
        attach({{0, 0, 40, 8}});
        testhost::RenderRequest request{0, {0, 0, 40, 8}};
        request.openCL = true;
        return holds(plugin->render(*instance, request) == kOfxStatErrUnsupported, "render unsupported") &&
               holds(output->pixel(3, 3)[0] == kUntouched, "output untouched");
    });
    EXPECT_EQ(logLinesWith({"Unable to get the device"}), 1u);
    // Nothing is built for a queue that cannot say what it belongs to.
    EXPECT_EQ(logLinesWith({"Unable to create program"}), 0u);
    EXPECT_EQ(logLinesWith({"Unable to get the context"}), 0u);
}

} // namespace
