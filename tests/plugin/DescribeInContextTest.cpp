/*
 * Checks the per-context description the bundle gives a host. The filter context's parameter set
 * is compared with a golden text dump, the filter and general contexts must dump identically, and
 * a host without the extension properties still gets every parameter. The fixture sets
 * config.filmLightExtensions before the base SetUp builds the host from config, then loads and
 * describes, so each fixture test starts at describeInContext.
 */
#include "BundleFixture.h"

#include "ofx/OfxParam.h"
#include "tests/host/DescriptionDump.h"

#include <fstream>
#include <sstream>

namespace {

// Reads the whole golden file into a string; a file that cannot be opened yields empty text, which
// the test stops on before comparing.
std::string goldenDescription()
{
    std::ifstream in(SHADEFORGE_GOLDEN_DIR "/description-filter.txt");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class DescribeInContextTest : public BundleTest {
protected:
    void SetUp() override
    {
        // Must come before BundleTest::SetUp, because the host is constructed from config there
        // and a later change would not reach it.
        config.filmLightExtensions = true;
        BundleTest::SetUp();
        ASSERT_EQ(plugin->load(), kOfxStatOK);
        ASSERT_EQ(plugin->describe(), kOfxStatOK);
    }
};

// Written by hand from the parameter tables: any slip in order, label, hint,
// range, default or group shows as a differing line.
TEST_F(DescribeInContextTest, DescriptionMatchesTheGoldenDump)
{
    const std::string golden = goldenDescription();
    // An empty golden text means the file was not read, and stopping here reports that instead of
    // a diff against nothing.
    ASSERT_FALSE(golden.empty());
    ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
    EXPECT_EQ(testhost::dumpDescription(plugin->contextDescriptor(kOfxImageEffectContextFilter)), golden);
}

TEST_F(DescribeInContextTest, BothContextsGetTheSameDescription)
{
    ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
    ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextGeneral), kOfxStatOK);
    const std::string filter = testhost::dumpDescription(plugin->contextDescriptor(kOfxImageEffectContextFilter));
    EXPECT_EQ(testhost::dumpDescription(plugin->contextDescriptor(kOfxImageEffectContextGeneral)), filter);
    // The same count the test of a host without the extension properties expects, so the switch
    // changes properties but not how many parameters are described.
    EXPECT_EQ(plugin->contextDescriptor(kOfxImageEffectContextGeneral).params.params().size(), 73u + 14u);
}

// A host that does not know FilmLight's properties still gets the effect,
// just without them.
TEST_F(BundleTest, HostWithoutFilmLightPropertiesDescribesEverythingElse)
{
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    ASSERT_EQ(plugin->describe(), kOfxStatOK);
    ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
    const testhost::HostEffect &descriptor = plugin->contextDescriptor(kOfxImageEffectContextFilter);
    EXPECT_EQ(descriptor.params.params().size(), 73u + 14u);
    // This test uses the plain fixture, so the extension property must be absent while the
    // ordinary label is still set.
    EXPECT_FALSE(descriptor.params.at("helpButton").props().has(kFilmLightParamPropMainThreadAction));
    EXPECT_EQ(descriptor.params.at("helpButton").props().string(kOfxPropLabel), "Get Help");
    EXPECT_EQ(descriptor.findClip("Source")->props.strings(kOfxImageEffectPropSupportedComponents),
              std::vector<std::string>{kOfxImageComponentRGBA});
}

} // namespace
