/*
 * Drives the built bundle through the test host's load, describe and action entry points. The
 * plugin record and the effect descriptor's properties are checked row by row against tables. The
 * log banner that describe writes is read back from a child process. Host configurations lacking
 * properties, GPU switches, the bundle path or the property suite show which gaps load and
 * describe tolerate and which fail. Tests that change config call SetUp again, because the host,
 * bundle and plugin are built from config only there.
 */
#include "BundleFixture.h"

#include "sources/CudaBackend.h"

#include <ShadeforgeRevision.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;

namespace {

TEST_F(BundleTest, OffersExactlyOneEffect)
{
    ASSERT_EQ(bundle->numberOfPlugins(), 1);
    const OfxPlugin &record = plugin->record();
    EXPECT_STREQ(record.pluginApi, "OfxImageEffectPluginAPI");
    EXPECT_EQ(record.apiVersion, 1);
    EXPECT_STREQ(record.pluginIdentifier, "com.nordhue.shadeforge_mx");
    EXPECT_EQ(record.pluginVersionMajor, 3u);
    EXPECT_EQ(record.pluginVersionMinor, 1u);
    // Indexes 1 and -1 both return null, so index 0 is the only effect.
    EXPECT_EQ(bundle->plugin(1), nullptr);
    EXPECT_EQ(bundle->plugin(-1), nullptr);
}

TEST_F(BundleTest, DescribeSetsEverySetting)
{
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    ASSERT_EQ(plugin->describe(), kOfxStatOK);
    const testhost::PropertyStore &props = plugin->descriptor().props;

    // Each row compares the whole list of values, so count and order matter; for example, the two
    // contexts must appear filter first.
    const struct {
        const char *property;
        std::vector<std::string> strings;
    } stringRows[] = {
        {kOfxPropLabel, {"Shadeforge RW 3.1.0"}},
        {kOfxPropShortLabel, {"Shadeforge RW 3.1.0"}},
        {kOfxPropLongLabel, {"Shadeforge RW 3.1.0"}},
        {kOfxImageEffectPluginPropGrouping, {"Reelwork"}},
        {kOfxPropPluginDescription, {"Advanced look development and colour management"}},
        {kOfxImageEffectPropSupportedContexts, {"OfxImageEffectContextFilter", "OfxImageEffectContextGeneral"}},
        {kOfxImageEffectPropSupportedPixelDepths, {"OfxBitDepthFloat"}},
        {kOfxImageEffectPluginRenderThreadSafety, {"OfxImageEffectRenderUnsafe"}},
        {"OfxImageEffectPropOpenCLRenderSupported", {"true"}},
        // Offered only by a build that carries the CUDA path.
        {"OfxImageEffectPropCudaRenderSupported", {cudaRenderBuilt() ? "true" : "false"}},
        {"OfxImageEffectPropMetalRenderSupported", {"false"}},
    };
    // The property name goes into the failure message, so a failing row names itself.
    for (const auto &row : stringRows)
        EXPECT_EQ(props.strings(row.property), row.strings) << row.property;

    const struct {
        const char *property;
        int value;
    } intRows[] = {
        {"OfxImageEffectPluginPropSingleInstance", 0},
        {"OfxImageEffectPluginPropHostFrameThreading", 0},
        {"OfxImageEffectPropSupportsMultiResolution", 0},
        {"OfxImageEffectPropSupportsTiles", 0},
        {"OfxImageEffectPropTemporalClipAccess", 1},
        {"OfxImageEffectPluginPropFieldRenderTwiceAlways", 0},
        {"OfxImageEffectPropSupportsMultipleClipPARs", 0},
        {"OfxImageEffectPropMultipleClipDepths", 1},
    };
    for (const auto &row : intRows) {
        // Checking the size first catches extra values that reading a single integer would not
        // show.
        EXPECT_EQ(props.size(row.property), 1) << row.property;
        EXPECT_EQ(props.integer(row.property), row.value) << row.property;
    }
}

TEST_F(BundleTest, DescribeWritesTheBannerIntoTheLogFile)
{
    // This test needs this path absent; the last test in this file creates it as a file.
    ASSERT_FALSE(fs::exists("/usr/local/TintoraAi")) << "the test needs a private, empty /usr/local";
    // A bracketed date and time with milliseconds, then the logger name and level; regex_match
    // must match the whole line, so each expected text is appended to this prefix.
    const std::string stamp = R"(\[\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}\.\d{3}\] \[Shadeforge OFX\] \[info\] )";
    const std::string revision = std::string(SHADEFORGE_REVISION).substr(0, 8);
    const std::vector<std::string> expected = {
        "Logging started",
        "API Version: 1\\.5",
        "Host: com\\.shadeforge\\.testhost:Shadeforge Test Host",
        "Version: 1\\.2\\.3",
        "Version Label: 1\\.2\\.3-test",
        "Build 3\\.1\\.0_" + revision + "_2025-03-25",
    };
    // Guards against a revision shorter than eight characters, for which substr would return fewer
    // characters and the build line would not match.
    ASSERT_EQ(revision.size(), 8u);
    const std::vector<std::string> lines = logLinesOfAChildThatDescribed(*plugin);
    ASSERT_EQ(lines.size(), expected.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(stamp + expected[i]))) << lines[i];
}

TEST_F(BundleTest, HostDescriptionGapsDoNotFailLoadOrDescribe)
{
    // With these properties missing, the banner falls back to API version 1.0, an empty host label
    // after the colon and version 0.0.0.
    config.omittedHostProperties = {kOfxPropAPIVersion, kOfxPropVersion, kOfxPropVersionLabel, kOfxPropLabel};
    // Rebuilds host, bundle and plugin so that the changed config takes effect.
    SetUp();
    const std::vector<std::string> lines = logLinesOfAChildThatDescribed(*plugin);
    // The banner keeps its six lines even when values are missing.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(lines[1].ends_with("API Version: 1.0")) << lines[1];
    EXPECT_TRUE(lines[2].ends_with("Host: com.shadeforge.testhost:")) << lines[2];
    EXPECT_TRUE(lines[3].ends_with("Version: 0.0.0")) << lines[3];
}

TEST_F(BundleTest, HostWithoutGpuSwitchesStillDescribes)
{
    config.gpuRenderProperties = false;
    SetUp();
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    EXPECT_EQ(plugin->describe(), kOfxStatOK);
    // Without the host's GPU properties, the CUDA flag is left out entirely rather than set to
    // false.
    EXPECT_FALSE(plugin->descriptor().props.has("OfxImageEffectPropCudaRenderSupported"));
}

TEST_F(BundleTest, HostWithoutBundlePathFailsDescribe)
{
    config.reportsPluginFilePath = false;
    SetUp();
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    // Load still succeeds; only describe needs the plugin file path and fails for its absence.
    EXPECT_EQ(plugin->describe(), kOfxStatErrMissingHostFeature);
}

TEST_F(BundleTest, HostWithoutPropertySuiteCannotLoad)
{
    config.omittedSuites = {kOfxPropertySuite};
    SetUp();
    // The property suite is needed already at load.
    EXPECT_EQ(plugin->load(), kOfxStatErrMissingHostFeature);
}

TEST_F(BundleTest, UnknownActionsAnswerReplyDefault)
{
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    EXPECT_EQ(plugin->action("OfxActionNoSuchThing"), kOfxStatReplyDefault);
    // A null action is answered as a bad handle, not as an unknown action.
    EXPECT_EQ(plugin->action(nullptr), kOfxStatErrBadHandle);
}

TEST_F(BundleTest, UnwritableFolderTreeStillDescribesAndReportsOnStandardError)
{
    // A file where the install root should be: no Logs folder can exist.
    std::ofstream("/usr/local/TintoraAi") << "in the way";
    // With the install root blocked by a file, no Logs folder can be made, so describe must still
    // succeed and write the banner to standard error.
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    testing::internal::CaptureStderr();
    const OfxStatus status = plugin->describe();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, kOfxStatOK);
    EXPECT_NE(errors.find("[Shadeforge OFX] [info] Logging started"), std::string::npos) << errors;
    // The blocking file is left as it was, not replaced by a folder.
    EXPECT_TRUE(fs::is_regular_file("/usr/local/TintoraAi"));
}

} // namespace
