/*
 * Tests the plugin factory's registration and the load, describe and unload actions run through
 * its main entry. The fixture takes the one registered factory, hands the test host's record over,
 * then runs load, so every test starts with a loaded plugin and a filled LUT catalogue.
 * describeFrom builds a descriptor carrying a bundle path and runs describe on it.
 */
#include "ofx/PluginFactory.h"
#include "ofx/Suites.h"
#include "shared/LUTCatalogue.h"
#include "shared/PluginPath.h"
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

namespace {

class FactoryTest : public testing::Test {
protected:
    void SetUp() override
    {
        OFX::PluginFactoryArray factories;
        OFX::Plugin::getPluginIDs(factories);
        ASSERT_EQ(factories.size(), 1u);
        mainEntry = factories[0]->getMainEntry();
        // The host record is set before any action goes through mainEntry.
        OFX::Private::setHost(host.record());
        ASSERT_EQ(mainEntry(kOfxActionLoad, nullptr, nullptr, nullptr), kOfxStatOK);
    }

    OfxStatus describeFrom(const std::string &bundlePath)
    {
        auto descriptor = host.makeDescriptor(bundlePath);
        return mainEntry(kOfxActionDescribe, descriptor->handle(), nullptr, nullptr);
    }

    testhost::TestHost host;
    OfxPluginEntryPoint *mainEntry = nullptr;
};

TEST_F(FactoryTest, DescribeRecordsTheBundlePathAndASecondDescribeReplacesIt)
{
    // The path is empty before any describe, and each describe overwrites it exactly as given,
    // trailing slash included.
    EXPECT_EQ(g_pluginPath, "");
    ASSERT_EQ(describeFrom("/opt/hosts/first/Shadeforge.ofx.bundle"), kOfxStatOK);
    EXPECT_EQ(g_pluginPath, "/opt/hosts/first/Shadeforge.ofx.bundle");
    ASSERT_EQ(describeFrom("/usr/OFX/Plugins/Shadeforge.ofx.bundle/"), kOfxStatOK);
    EXPECT_EQ(g_pluginPath, "/usr/OFX/Plugins/Shadeforge.ofx.bundle/");
}

TEST_F(FactoryTest, RegistrationHandsOutTheSameFactoryEveryTime)
{
    OFX::PluginFactoryArray first, second;
    OFX::Plugin::getPluginIDs(first);
    OFX::Plugin::getPluginIDs(second);
    ASSERT_EQ(first.size(), 1u);
    // Both calls must hand out the same factory pointer, not a new object each time.
    EXPECT_EQ(first[0], second[0]);
}

TEST_F(FactoryTest, UnloadEmptiesTheCatalogueAndTheNextLoadBuildsItAgain)
{
    // The fixture's load already built the catalogue; unload must empty both tables, and a second
    // load must rebuild the same six negative options.
    ASSERT_EQ(g_lutCategories.count("g_negativeOptions"), 1u);
    ASSERT_EQ(g_paletteAOptionsArray.size(), 6u);

    ASSERT_EQ(mainEntry(kOfxActionUnload, nullptr, nullptr, nullptr), kOfxStatOK);
    EXPECT_TRUE(g_lutCategories.empty());
    EXPECT_TRUE(g_paletteAOptionsArray.empty());

    ASSERT_EQ(mainEntry(kOfxActionLoad, nullptr, nullptr, nullptr), kOfxStatOK);
    EXPECT_EQ(g_lutCategories.count("g_negativeOptions"), 1u);
    EXPECT_EQ(g_lutCategories.at("g_negativeOptions").size(), 6u);
    EXPECT_EQ(g_paletteAOptionsArray.size(), 6u);
}

} // namespace
