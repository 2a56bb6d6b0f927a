#include "BundleCopy.h"
#include "BundleFixture.h"

#include "TempDir.h"
#include "ofx/OfxParam.h"
#include "ofx/PluginFactory.h"
#include "shared/FileArchive.h"
#include "shared/PngDecode.h"
#include "sources/ParameterPreparation.h"
#include "sources/PixelKernel.h"
#include "sources/TintoraZR.h"
#include "tests/catalogue/LookLibraryFiles.h"
#include "tests/host/HostImage.h"
#include "tests/host/ImagePainting.h"
#include "tests/luts/PngFiles.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <vector>

namespace {

using testhost::HostImage;
using testhost::ParamValues;

// One frame, rows bottom-up as OpenFX counts them.
struct Frame {
    int width = 0;
    int height = 0;
    std::vector<float> values;
    const float *pixel(int x, int y) const { return values.data() + 4 * (std::size_t(y) * width + x); }
};

// Renders the painted gradient at width × height from origin through a
// plug-in with the given parameter values; the status is returned through
// status.
Frame renderFrame(testhost::HostedPlugin &plugin, const ParamValues &values, int width, int height,
                  OfxStatus &status)
{
    EXPECT_EQ(plugin.load(), kOfxStatOK);
    EXPECT_EQ(plugin.describe(), kOfxStatOK);
    EXPECT_EQ(plugin.describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
    EXPECT_EQ(plugin.createInstance(kOfxImageEffectContextFilter, values), kOfxStatOK);
    testhost::HostEffect &instance = plugin.instance();
    const OfxRectI bounds{0, 0, width, height};
    HostImage source(HostImage::Layout{bounds});
    HostImage output(HostImage::Layout{bounds});
    testhost::paintGradient(source);
    instance.findClip("Source")->image = &source;
    instance.findClip("Output")->image = &output;
    status = plugin.render(instance, {0, bounds});

    Frame frame{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame.values.insert(frame.values.end(), output.pixel(x, y), output.pixel(x, y) + 4);
    return frame;
}

class LUTResolutionTest : public BundleTest {
protected:
    // On a fresh host and bundle load.
    Frame renderInBundle(const ParamValues &values, int width, int height)
    {
        BundleTest::SetUp();
        OfxStatus status = kOfxStatFailed;
        Frame frame = renderFrame(*plugin, values, width, height, status);
        EXPECT_EQ(status, kOfxStatOK);
        return frame;
    }

    // The kernel's own result for the same parameters: the snapshot of an
    // instance of the plug-in linked into this test, its tables and images
    // resolved here from the built bundle's archive, graded by processPixel.
    Frame kernelFrame(const ParamValues &values, int width, int height)
    {
        testhost::TestHost host;
        testhost::HostedPlugin inProcess(host, const_cast<OfxPlugin *>(&OFX::Private::pluginRecords().front()),
                                         bundlePath());
        OfxStatus status = kOfxStatFailed;
        const Frame unused = renderFrame(inProcess, values, 1, 1, status);
        auto *effect = dynamic_cast<TintoraBeta2::TintoraZR *>(
            static_cast<OFX::ImageEffect *>(inProcess.instance().props.pointer(kOfxPropInstanceData)));
        EXPECT_NE(effect, nullptr);
        PluginParams snapshot;
        effect->fetchParamsAtTime(0, snapshot);
        RenderParams block{};
        preprocessParams(snapshot, width, height, block);

        HostImage source(HostImage::Layout{{0, 0, width, height}});
        testhost::paintGradient(source);
        Frame frame{width, height, {}};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const float *in = source.pixel(x, y);
                const rgba out = processPixel(rgba{in[0], in[1], in[2], in[3]}, block, x, y, width, height,
                                              Rational{1, 1}, Rational{1, 1}, false);
                frame.values.insert(frame.values.end(), {out.r, out.g, out.b, out.a});
            }
        return frame;
    }

    static void expectSameFrames(const Frame &got, const Frame &want)
    {
        ASSERT_EQ(got.values.size(), want.values.size());
        for (std::size_t i = 0; i < got.values.size(); ++i)
            ASSERT_EQ(got.values[i], want.values[i]) << "pixel " << (i / 4) % got.width << "," << (i / 4) / got.width;
    }

    // The bundle's frame with values is the kernel's, and differs from the
    // frame with the default values in more than a twentieth of its pixels.
    void expectKernelsChange(const ParamValues &values, int width, int height)
    {
        const Frame plain = renderInBundle({}, width, height);
        const Frame changed = renderInBundle(values, width, height);
        expectSameFrames(changed, kernelFrame(values, width, height));
        EXPECT_GT(changedPixels(changed, plain), std::size_t(width * height / 20));
    }

    static std::size_t changedPixels(const Frame &a, const Frame &b)
    {
        std::size_t changed = 0;
        for (std::size_t i = 0; i < a.values.size(); i += 4)
            changed += !std::equal(a.values.begin() + i, a.values.begin() + i + 3, b.values.begin() + i);
        return changed;
    }
};

// Each table or image the parameters switch on, rendered by the bundle, is
// the kernel's result with that table or image, and differs from the frame
// without it.
struct Stage {
    const char *name;
    ParamValues values;
};

class LUTResolutionStages : public LUTResolutionTest, public testing::WithParamInterface<Stage> {};

TEST_P(LUTResolutionStages, ChangeTheFrameAsTheKernelDefines)
{
    expectKernelsChange(GetParam().values, 96, 54);
}

INSTANTIATE_TEST_SUITE_P(
    Stages, LUTResolutionStages,
    testing::Values(Stage{"GamutLimitRed", {{"gamutRAdjust", 1}, {"gamutRAdjustValue", 20.0}}},
                    Stage{"GamutLimitGreen", {{"gamutGAdjust", 1}, {"gamutGAdjustValue", 20.0}}},
                    Stage{"GamutLimitBlue", {{"gamutBAdjust", 1}, {"gamutBAdjustValue", 20.0}}},
                    Stage{"Zones", {{"testVDLUTToggle", 1}}},
                    Stage{"ZonesWithGuide", {{"testVDLUTToggle", 1}, {"testVDOverlayToggle", 1}}},
                    Stage{"LightnessRamp", {{"testRampToggle", 1}}},
                    Stage{"SaturationRamp", {{"testSatToggle", 1}}},
                    Stage{"ToneMap", {{"testToneToggle", 1}}}),
    [](const auto &info) { return info.param.name; });

// Each LUT choice with the sample look library in the private application
// tree: the chosen look's table, loaded from its document, grades the frame.
class SampleLibraryChoices : public LUTResolutionStages {
protected:
    void SetUp() override
    {
        BundleTest::SetUp();
        std::filesystem::copy(SHADEFORGE_SAMPLE_LOOKS, lookLibrary(), std::filesystem::copy_options::recursive);
    }
};

TEST_P(SampleLibraryChoices, ChangeTheFrameAsTheKernelDefines)
{
    expectKernelsChange(GetParam().values, 64, 36);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, SampleLibraryChoices,
    testing::Values(Stage{"InputProfile", {{"idtProfile", 1}}},
                    Stage{"OutputProfile", {{"outputProfileOptions", 2}}},
                    Stage{"ContrastCurve", {{"contrastOptions", 1}, {"contrastIntensity", 1.0}}},
                    Stage{"PrintStock", {{"colorPaletteBOptions", 1}, {"colorPaletteBIntensity", 1.0}}},
                    Stage{"NegativeStock",
                          {{"colorPaletteAOptions", 1}, {"colorPaletteBelarinSelections", 1},
                           {"colorPaletteAIntensity", 1.0}}},
                    Stage{"PostProcess",
                          {{"postProcessAdjust", 1}, {"postProcessOptions", 1}, {"postProcessValue", 1.0}}}),
    [](const auto &info) { return info.param.name; });

TEST_F(LUTResolutionTest, GuideAtFullHDMatchesTheKernelOnEveryPixel)
{
    const ParamValues guide{{"testVDLUTToggle", 1}, {"testVDOverlayToggle", 1}};
    expectSameFrames(renderInBundle(guide, 1920, 1080), kernelFrame(guide, 1920, 1080));
}

// Away from the guide's own size the resized guide may draw nothing outside
// its bar: every pixel that the guide changes lies within half a guide pixel
// of one the guide draws, and the bar's inside is drawn. How far the
// resampling rings past the bar's edges depends on the scale, so the frame
// sizes shrink and enlarge the guide by several factors.
struct FrameSize {
    int width;
    int height;
};

void PrintTo(const FrameSize &size, std::ostream *out)
{
    *out << size.width << "x" << size.height;
}

class GuideAwayFromItsOwnSize : public LUTResolutionTest, public testing::WithParamInterface<FrameSize> {};

TEST_P(GuideAwayFromItsOwnSize, ReplacesNothingOutsideWhatItDraws)
{
    const auto [width, height] = GetParam();
    FileArchive archive;
    ASSERT_TRUE(archive.openArchive(bundlePath() + "/Contents/Resources/data.bin"));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(archive.readFile("test_images/vdzones.png", bytes));
    DecodedPng guide;
    std::string error;
    ASSERT_TRUE(decodePng(bytes, guide, error)) << error;
    ASSERT_NE(guide.width, std::uint32_t(width)) << "the guide must be resized here";
    // Whether the guide draws at a point in guide pixels, rows counted from
    // the bottom as in the frame.
    const auto draws = [&](double x, double y) {
        if (x < 0 || y < 0 || x >= guide.width || y >= guide.height)
            return false;
        const auto column = static_cast<std::size_t>(x);
        const std::size_t row = guide.height - 1 - static_cast<std::size_t>(y);
        return guide.pixels[4 * (row * guide.width + column) + 3] != 0;
    };
    const auto drawsAround = [&](double x, double y, double reach, bool everywhere) {
        const bool corners[] = {draws(x - reach, y - reach), draws(x + reach, y - reach), draws(x - reach, y + reach),
                                draws(x + reach, y + reach)};
        return everywhere ? std::all_of(std::begin(corners), std::end(corners), [](bool b) { return b; })
                          : std::any_of(std::begin(corners), std::end(corners), [](bool b) { return b; });
    };

    const Frame zones = renderInBundle({{"testVDLUTToggle", 1}}, width, height);
    const Frame guided = renderInBundle({{"testVDLUTToggle", 1}, {"testVDOverlayToggle", 1}}, width, height);
    // The guide is stretched to the frame, so frames of another shape scale
    // its two axes apart.
    const double scaleX = static_cast<double>(guide.width) / width;
    const double scaleY = static_cast<double>(guide.height) / height;
    std::size_t strays = 0, inside = 0, insideReplaced = 0;
    std::string firstStray;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double gx = (x + 0.5) * scaleX, gy = (y + 0.5) * scaleY;
            const bool replaced = !std::equal(zones.pixel(x, y), zones.pixel(x, y) + 3, guided.pixel(x, y));
            if (replaced && !drawsAround(gx, gy, 0.5, false) && strays++ == 0)
                firstStray = std::to_string(x) + "," + std::to_string(y);
            if (drawsAround(gx, gy, 1.0, true)) {
                ++inside;
                insideReplaced += replaced;
            }
        }
    }
    EXPECT_EQ(strays, 0u) << "the guide replaced pixels away from what it draws, the first at " << firstStray;
    ASSERT_GT(inside, std::size_t(width)) << "the guide draws its bar";
    EXPECT_GE(insideReplaced, inside * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GuideAwayFromItsOwnSize,
                         testing::Values(FrameSize{1280, 720}, FrameSize{2880, 1620}, FrameSize{4096, 2160}),
                         [](const auto &info) { return testing::PrintToString(info.param); });

// OpenFX counts rows from the bottom. Our guide PNG has its zone bar along
// the bottom edge and the lightness ramp a smooth gradient in its top half
// and steps in its bottom half: upright in the frame, they stay so.
TEST_F(LUTResolutionTest, GuideAndTestImagesAppearUpright)
{
    constexpr int kWidth = 320, kHeight = 180;
    const Frame zones = renderInBundle({{"testVDLUTToggle", 1}}, kWidth, kHeight);
    const Frame guided = renderInBundle({{"testVDLUTToggle", 1}, {"testVDOverlayToggle", 1}}, kWidth, kHeight);
    const auto rowChanged = [&](int y) {
        for (int x = 0; x < kWidth; ++x)
            if (!std::equal(zones.pixel(x, y), zones.pixel(x, y) + 3, guided.pixel(x, y)))
                return true;
        return false;
    };
    EXPECT_TRUE(rowChanged(kHeight / 20)) << "the bar lies near the bottom of the frame";
    EXPECT_FALSE(rowChanged(kHeight - 1 - kHeight / 20)) << "nothing of the guide near the top";

    const Frame ramp = renderInBundle({{"testRampToggle", 1}}, kWidth, kHeight);
    // Within a step neighbours are equal; along the smooth ramp they mostly differ.
    const auto equalNeighbours = [&](int y) {
        int equal = 0;
        for (int x = 1; x < kWidth; ++x)
            equal += ramp.pixel(x, y)[0] == ramp.pixel(x - 1, y)[0];
        return equal;
    };
    EXPECT_GT(equalNeighbours(1), kWidth * 3 / 4) << "steps at the bottom";
    EXPECT_LT(equalNeighbours(kHeight - 2), kWidth / 2) << "a smooth ramp at the top";
}

// A bundle without its data.bin: renders that need a table fail with the
// fatal status and a log line; the rest still render.
TEST_F(LUTResolutionTest, MissingArchiveFailsRendersThatNeedItAndNothingElse)
{
    TempDir folder;
    const std::filesystem::path copy = copyOfTheBundleBinary(bundlePath(), folder);

    const struct {
        const char *what;
        ParamValues values;
        OfxStatus status;
    } cases[] = {
        {"gamut limit", {{"gamutRAdjust", 1}, {"gamutRAdjustValue", 20.0}}, kOfxStatErrFatal},
        {"test image", {{"testRampToggle", 1}}, kOfxStatErrFatal},
        {"no table", {}, kOfxStatOK},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        testhost::TestHost host(config);
        testhost::LoadedBundle withoutArchive(copy.string());
        testhost::HostedPlugin hosted(host, withoutArchive);
        OfxStatus status = kOfxStatOK;
        renderFrame(hosted, c.values, 8, 8, status);
        EXPECT_EQ(status, c.status);
        // The user is told why the frame is missing.
        EXPECT_EQ(hosted.instance().persistentMessage.text, c.status == kOfxStatOK ? "" : "Unable to load archive");
    }
    const std::string text = logFileText();
    EXPECT_NE(text.find("Unable to load archive"), std::string::npos) << text;
}

// A test image or guide that cannot be made, or whose PNG is damaged, fails
// the render with the fatal status and the reason logged, instead of a frame
// without it, or with a changed one, reported as rendered. The header check
// refuses the huge PNG before anything is reserved for it.
TEST_F(LUTResolutionTest, UnusableTestImageOrGuideFailsTheRenderWithTheReason)
{
    const std::string ramp = "test_images/LightnesRamp.png";
    std::vector<std::uint8_t> rampBytes;
    {
        FileArchive original;
        ASSERT_TRUE(original.openArchive(bundlePath() + "/Contents/Resources/data.bin"));
        ASSERT_TRUE(original.readFile(ramp, rampBytes));
    }
    const std::string truncated(rampBytes.begin(), rampBytes.begin() + rampBytes.size() / 2);
    // One bit of its image data changed: without the checksums half the
    // ramp showed black.
    std::string flipped(rampBytes.begin(), rampBytes.end());
    flipped[2000] ^= 0x10;
    const std::string huge = lutstest::pngClaimingSize(60000, 60000);
    const struct {
        const char *what;
        std::string entry;
        const std::string *bytes;
        ParamValues values;
        const char *logged;
    } cases[] = {
        {"truncated ramp", ramp, &truncated, {{"testRampToggle", 1}}, "Unable to decode image LightnesRamp.png: "},
        {"ramp with a bit changed", ramp, &flipped, {{"testRampToggle", 1}},
         "Unable to decode image LightnesRamp.png: PNG chunk at byte 33 fails its checksum"},
        {"ramp whose header claims 60000 x 60000", ramp, &huge, {{"testRampToggle", 1}},
         "Unable to decode image LightnesRamp.png: PNG size 60000x60000 outside 1..16384"},
        {"missing guide", "test_images/vdzones.png", nullptr, {{"testVDLUTToggle", 1}, {"testVDOverlayToggle", 1}},
         "Unable to load image vdzones.png: the bundle's archive lacks it"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Its own folder, so that each case loads a fresh copy of the bundle.
        TempDir folder;
        const std::filesystem::path copy = copyOfTheBundleBinary(bundlePath(), folder);
        packChangedArchive(bundlePath(), copy, c.entry, c.bytes);
        testhost::TestHost host(config);
        testhost::LoadedBundle changed(copy.string());
        testhost::HostedPlugin hosted(host, changed);
        OfxStatus status = kOfxStatOK;
        renderFrame(hosted, c.values, 64, 36, status);
        EXPECT_EQ(status, kOfxStatErrFatal);
        const std::string text = logFileText();
        EXPECT_NE(text.find(c.logged), std::string::npos) << text;
        const testhost::HostMessage &shown = hosted.instance().persistentMessage;
        EXPECT_EQ(shown.type, kOfxMessageError);
        EXPECT_EQ(shown.text.rfind(c.logged, 0), 0u) << shown.text;
    }
}

} // namespace
