#pragma once

#include "LookDocumentUser.h"

#include "TempDir.h"
#include "tests/catalogue/LookLibraryFiles.h"
#include "tests/host/LoadedBundle.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

// The built bundle, loaded by our test host with the sample look library in
// its private application tree, and a folder for what its buttons write.
class SampleLibraryBundle : public testing::Test
{
protected:
    void SetUp() override
    {
        const char* bundlePath = std::getenv("SHADEFORGE_BUNDLE");
        ASSERT_NE(bundlePath, nullptr) << "SHADEFORGE_BUNDLE is not set";
        std::filesystem::copy(SHADEFORGE_SAMPLE_LOOKS, lookLibrary(), std::filesystem::copy_options::recursive);
        bundle = std::make_unique<testhost::LoadedBundle>(bundlePath);
        plugin = std::make_unique<testhost::HostedPlugin>(host, *bundle);
        ASSERT_EQ(plugin->load(), kOfxStatOK);
        ASSERT_EQ(plugin->describe(), kOfxStatOK);
        ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
    }

    // A new instance; presets play a saved project.
    testhost::HostEffect& newInstance(const testhost::ParamValues& presets = {})
    {
        EXPECT_EQ(plugin->createInstance(kOfxImageEffectContextFilter, presets), kOfxStatOK);
        return plugin->instance();
    }

    static std::string sampleUid(const std::string& look)
    {
        return readDocument(std::filesystem::path(SHADEFORGE_SAMPLE_LOOKS) / look).uid;
    }

    testhost::TestHost host;
    std::unique_ptr<testhost::LoadedBundle> bundle;
    std::unique_ptr<testhost::HostedPlugin> plugin;
    TempDir folder;
};
