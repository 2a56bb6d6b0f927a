#include "BundleCopy.h"
#include "BundleFixture.h"
#include "CacheFillingValues.h"
#include "OpenDescriptors.h"

#include "ofx/HostDescription.h"
#include "ofx/OfxParam.h"
#include "ofx/PluginFactory.h"
#include "shared/LUTNameTables.h"
#include "tests/catalogue/LookLibraryFiles.h"
#include "tests/host/HostImage.h"
#include "tests/host/ImagePainting.h"
#include "tests/luts/LookFiles.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace fs = std::filesystem;

namespace {

using testhost::HostImage;
using testhost::ParamValues;

constexpr OfxRectI kBounds{0, 0, 64, 36};

std::vector<std::string> optionsOf(testhost::HostedPlugin &plugin, const std::string &param)
{
    return plugin.contextDescriptor(kOfxImageEffectContextFilter)
        .params.at(param)
        .props()
        .strings(kOfxParamPropChoiceOption);
}

// Load, describe, one instance rendering the painted gradient with values,
// the instance destroyed: the frame, empty when a step failed.
std::vector<float> loadAndRender(testhost::HostedPlugin &plugin, const ParamValues &values)
{
    if (plugin.load() != kOfxStatOK || plugin.describe() != kOfxStatOK ||
        plugin.describeInContext(kOfxImageEffectContextFilter) != kOfxStatOK ||
        plugin.createInstance(kOfxImageEffectContextFilter, values) != kOfxStatOK)
        return {};
    HostImage source(HostImage::Layout{kBounds});
    HostImage output(HostImage::Layout{kBounds});
    testhost::paintGradient(source);
    testhost::HostEffect &instance = plugin.instance();
    instance.findClip("Source")->image = &source;
    instance.findClip("Output")->image = &output;
    const OfxStatus rendered = plugin.render(instance, {0, kBounds});
    EXPECT_EQ(plugin.destroyInstance(), kOfxStatOK);
    if (rendered != kOfxStatOK)
        return {};
    std::vector<float> frame;
    for (int y = kBounds.y1; y < kBounds.y2; ++y)
        for (int x = kBounds.x1; x < kBounds.x2; ++x)
            frame.insert(frame.end(), output.pixel(x, y), output.pixel(x, y) + 4);
    return frame;
}

// A host that opens the binary for a job and closes it again, as pipelines
// do, many times in one process.
using ClosingHostTest = SelfLoadingBundleTest;

TEST_F(ClosingHostTest, LoadRenderUnloadCyclesLeaveNothingBehind)
{
    fs::copy(SHADEFORGE_SAMPLE_LOOKS, lookLibrary(), fs::copy_options::recursive);

    const std::vector<std::string> before = openDescriptors();
    std::vector<float> firstFrame;
    for (int cycle = 0; cycle < 4; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        {
            testhost::TestHost host;
            testhost::LoadedBundle bundle(bundlePath(), testhost::LoadedBundle::Closing::WhenDestroyed);
            testhost::HostedPlugin plugin(host, bundle);
            const std::vector<float> frame = loadAndRender(plugin, kLibraryLooksAndTestImages);
            ASSERT_FALSE(frame.empty());
            if (cycle == 0)
                firstFrame = frame;
            EXPECT_EQ(frame, firstFrame) << "a reloaded plug-in grades as the first did";
            ASSERT_EQ(plugin.unload(), kOfxStatOK);
        }
        ASSERT_FALSE(testhost::LoadedBundle::isMapped(bundlePath())) << "the binary stays mapped after dlclose";
        EXPECT_EQ(openDescriptors(), before);
    }
#if defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0) << "the closed binaries left memory behind (see the report)";
#endif
}

// What loading leaves for every later action, as text: the host's words
// about itself and the look names of every choice.
std::vector<std::string> textLoadingLeaves()
{
    const OFX::ImageEffectHostDescription &host = *OFX::getImageEffectHostDescription();
    std::vector<std::string> text{host.hostName, host.hostLabel, host.versionLabel};
    const auto addRows = [&](std::span<const LUT> rows) {
        for (const LUT &row : rows) {
            text.push_back(row.name);
            text.push_back(row.file.string());
        }
    };
    for (const LutTableDesc &desc : g_allLUTs)
        addRows({desc.table, static_cast<std::size_t>(desc.count)});
    addRows(_g_negativeOptions);
    return text;
}

// A host that keeps the binary and loads it again after an unload, which
// gave back the text of what is never destroyed: the next load reads the
// host and the look names as the first did. The plug-in linked into the
// test, whose state the test can see.
TEST(LinkedPluginTest, ALoadAfterAnUnloadLeavesWhatTheFirstLoadLeft)
{
    testhost::TestHost host;
    testhost::HostedPlugin plugin(host, const_cast<OfxPlugin *>(&OFX::Private::pluginRecords().front()),
                                  "/opt/test/Shadeforge.ofx.bundle");
    ASSERT_EQ(plugin.load(), kOfxStatOK);
    const std::vector<std::string> first = textLoadingLeaves();
    ASSERT_EQ(plugin.unload(), kOfxStatOK);
    ASSERT_EQ(plugin.load(), kOfxStatOK);
    EXPECT_EQ(textLoadingLeaves(), first);
    EXPECT_EQ(first[0], host.config().name);
    EXPECT_EQ(_g_idtProfileLUTs[1].name, "ACESCCT");
    EXPECT_EQ(plugin.unload(), kOfxStatOK);
}

// Whether a string holds no text and no storage beyond the string itself,
// as a new one.
bool holdsNothing(const std::string &text)
{
    return text.empty() && text.capacity() == std::string().capacity();
}

// The unload gives back the text of every row of the look-name tables, which
// are never destroyed: a host that closes the binary next keeps nothing of
// them, however often it loads and unloads (in a sanitizer build the closing
// host's cycles above show it too). The plug-in linked into the test, whose
// tables the test can see.
TEST(LinkedPluginTest, AnUnloadLeavesNoTextInTheLookNameTables)
{
    testhost::TestHost host;
    testhost::HostedPlugin plugin(host, const_cast<OfxPlugin *>(&OFX::Private::pluginRecords().front()),
                                  "/opt/test/Shadeforge.ofx.bundle");
    std::vector<std::span<const LUT>> tables{std::span<const LUT>(_g_negativeOptions)};
    for (const LutTableDesc &desc : g_allLUTs)
        tables.emplace_back(desc.table, static_cast<std::size_t>(desc.count));
    for (int cycle = 0; cycle < 3; ++cycle) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_EQ(plugin.load(), kOfxStatOK);
        ASSERT_EQ(_g_idtProfileLUTs[33].name, "RED Legacy Dragon 2 RED Log Film") << "the load wrote the names";
        ASSERT_EQ(plugin.unload(), kOfxStatOK);
        for (const std::span<const LUT> rows : tables)
            for (const LUT &row : rows) {
                EXPECT_TRUE(holdsNothing(row.name)) << "a name is left: " << row.name;
                EXPECT_TRUE(holdsNothing(row.file.native())) << "a file is left: " << row.file;
                EXPECT_TRUE(holdsNothing(row.uid)) << "a uid is left: " << row.uid;
            }
    }
}

// Most hosts keep the binary mapped and load it again after an unload: the
// look library and its documents are read anew by then.
TEST_F(BundleTest, LooksChangedBetweenUnloadAndLoadAreRead)
{
    const fs::path library = lookLibrary();
    fs::copy(fs::path(SHADEFORGE_SAMPLE_LOOKS) / "IDT", library / "IDT", fs::copy_options::recursive);
    const ParamValues arri{{"idtProfile", 1}};
    const std::vector<float> withSampleLook = loadAndRender(*plugin, arri);
    ASSERT_FALSE(withSampleLook.empty());
    EXPECT_EQ(optionsOf(*plugin, "contrastOptions"), std::vector<std::string>{"Select Contrast"});
    ASSERT_EQ(plugin->unload(), kOfxStatOK);

    fs::copy(fs::path(SHADEFORGE_SAMPLE_LOOKS) / "shadeforge_contrast", library / "shadeforge_contrast",
             fs::copy_options::recursive);
    lutstest::writeIdentityLutDocument(library / "IDT" / "ARRI Log C.x01", 3);
    const std::vector<float> withIdentity = loadAndRender(*plugin, arri);

    EXPECT_EQ(optionsOf(*plugin, "contrastOptions"),
              (std::vector<std::string>{"Select Contrast", "FUJI 3510", "KODAK 2383", "L1"}));
    EXPECT_EQ(optionsOf(*plugin, "idtProfile"), (std::vector<std::string>{"Select Camera", "ARRI Log C"}));
    ASSERT_EQ(withIdentity.size(), withSampleLook.size());
    EXPECT_NE(withIdentity, withSampleLook) << "the replaced document's table grades the frame";
}

// A bundle updated while the plug-in was unloaded: the next load renders with
// the new data.bin's tables and images, as a first load of it would.
TEST_F(BundleTest, ArchiveUpdatedBetweenUnloadAndLoadIsRead)
{
    const struct {
        const char *what;
        std::string entry;
        std::string replacement;
        ParamValues values;
    } cases[] = {
        {"gamut limit table", "GAMUT LIMIT/R_Gamut_LImit.cube", "GAMUT LIMIT/G_Gamut_Limit.cube",
         {{"gamutRAdjust", 1}, {"gamutRAdjustValue", 20.0}}},
        {"test image", "test_images/LightnesRamp.png", "test_images/SaturationRamp.png", {{"testRampToggle", 1}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> payload;
        {
            FileArchive original;
            ASSERT_TRUE(original.openArchive(bundlePath() + "/Contents/Resources/data.bin"));
            ASSERT_TRUE(original.readFile(c.replacement, payload));
        }
        const std::string updatedBytes(payload.begin(), payload.end() - 1);

        const TempDir updatedFolder;
        const fs::path updated = copyOfTheBundleBinary(bundlePath(), updatedFolder);
        packChangedArchive(bundlePath(), updated, c.entry, &updatedBytes);
        testhost::TestHost firstHost(config);
        const testhost::LoadedBundle firstOfUpdate(updated.string());
        testhost::HostedPlugin firstLoad(firstHost, firstOfUpdate);
        const std::vector<float> expected = loadAndRender(firstLoad, c.values);

        const TempDir folder;
        const fs::path copy = copyOfTheBundleBinary(bundlePath(), folder);
        packChangedArchive(bundlePath(), copy, "", nullptr);
        testhost::TestHost host(config);
        const testhost::LoadedBundle loaded(copy.string());
        testhost::HostedPlugin hosted(host, loaded);
        const std::vector<float> before = loadAndRender(hosted, c.values);
        ASSERT_EQ(hosted.unload(), kOfxStatOK);
        packChangedArchive(bundlePath(), copy, c.entry, &updatedBytes);
        const std::vector<float> after = loadAndRender(hosted, c.values);

        ASSERT_FALSE(before.empty() || after.empty() || expected.empty());
        EXPECT_NE(before, expected) << "the update changes the frame";
        EXPECT_EQ(after, expected);
    }
}

} // namespace
