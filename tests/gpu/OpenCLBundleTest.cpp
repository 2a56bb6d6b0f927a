#include "GpuBundleFixture.h"
#include "KernelSources.h"

#include "shared/FileArchive.h"
#include "tests/pipeline/CaseNames.h"

#include <cmath>

namespace fs = std::filesystem;

namespace {

// The bundle's CPU path against its OpenCL path on PoCL, relative to values
// beyond 1: single-precision powers and curves on the device, and the
// gamut-limit and zones tables amplifying what reaches them.
constexpr float kBundleTolerance = 1e-4f;

class OpenCLBundleTest : public GpuBundleTest {
protected:
    // A copy of the built bundle whose archive holds the kernel sources given
    // (entry name and text) and nothing else.
    std::string bundleWithSources(const std::vector<std::pair<std::string, std::string>> &sources)
    {
        const fs::path bundlePath = folder / "Shadeforge.ofx.bundle";
        const fs::path binary = bundlePath / "Contents/Linux-x86-64/Shadeforge.ofx";
        fs::create_directories(binary.parent_path());
        fs::create_directories(bundlePath / "Contents/Resources");
        fs::copy_file(testhost::LoadedBundle::binaryPath(builtBundle()), binary);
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

TEST_F(OpenCLBundleTest, EveryStageMatchesTheCpuRender)
{
    open(builtBundle());
    const struct {
        const char *name;
        testhost::PropertyStore::Value value;
    } edits[] = {
        {"liftR", 0.05},         {"liftB", -0.04},        {"gammaG", 1.3},         {"gainB", 1.2},
        {"PrinterLightR", 0.02}, {"C", 0.9},              {"Y", 1.1},              {"PushPullLight", 1.2},
        {"temperature", 600.0},  {"saturation", 0.4},     {"crunchAmount", 0.5},   {"globalBlend", 0.8},
        {"gamutRAdjust", 1},     {"gamutGAdjust", 1},     {"gamutBAdjust", 1},     {"testVDLUTToggle", 1},
    };
    for (const auto &row : edits)
        edit(row.name, row.value);
    // Whole-pixel row padding and an origin away from 0: the kernel must
    // take the row length from the row bytes and address from the bounds.
    attach({{-7, 3, 293, 21}, 3 * 16});

    ASSERT_EQ(plugin->render(*instance, {0, source->layout().bounds}), kOfxStatOK);
    const OfxRectI b = source->layout().bounds;
    std::vector<float> cpu;
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x)
            cpu.insert(cpu.end(), output->pixel(x, y), output->pixel(x, y) + 4);
    attach({{-7, 3, 293, 21}, 3 * 16});
    ASSERT_EQ(renderOn(device().queue()), kOfxStatOK);

    int mismatches = 0;
    std::size_t i = 0;
    for (int y = b.y1; y < b.y2; ++y)
        for (int x = b.x1; x < b.x2; ++x)
            for (int c = 0; c < 4; ++c, ++i) {
                const float gpu = output->pixel(x, y)[c];
                const float allowed = kBundleTolerance * std::max(1.0f, std::fabs(cpu[i]));
                if (!(std::fabs(gpu - cpu[i]) <= allowed) && ++mismatches <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << ": " << gpu << " on OpenCL, "
                                  << cpu[i] << " on the CPU";
            }
    EXPECT_EQ(mismatches, 0);
}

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
