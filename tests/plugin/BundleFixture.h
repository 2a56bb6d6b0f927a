#pragma once

#include "LogFile.h"

#include "tests/host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

// The built bundle, opened the way a host opens it, with a host that tests
// may configure before SetUp.
class BundleTest : public testing::Test {
protected:
    static std::string bundlePath()
    {
        const char *path = std::getenv("SHADEFORGE_BUNDLE");
        return path ? path : "";
    }

    void SetUp() override
    {
        ASSERT_FALSE(bundlePath().empty()) << "SHADEFORGE_BUNDLE is not set";
        host = std::make_unique<testhost::TestHost>(config);
        bundle = std::make_unique<testhost::LoadedBundle>(bundlePath());
        plugin = std::make_unique<testhost::HostedPlugin>(*host, *bundle);
    }

    testhost::HostConfig config;
    std::unique_ptr<testhost::TestHost> host;
    std::unique_ptr<testhost::LoadedBundle> bundle;
    std::unique_ptr<testhost::HostedPlugin> plugin;
};

// Tests that open the bundle themselves, each the way the host it plays does.
class SelfLoadingBundleTest : public BundleTest {
protected:
    void SetUp() override { ASSERT_FALSE(bundlePath().empty()) << "SHADEFORGE_BUNDLE is not set"; }
};

// The log reaches its file through the file's own buffering, complete once
// the host process has ended: describe runs in a child that then exits.
inline std::vector<std::string> logLinesOfAChildThatDescribed(testhost::HostedPlugin &plugin)
{
    EXPECT_EXIT(
        {
            const bool described = plugin.load() == kOfxStatOK && plugin.describe() == kOfxStatOK;
            std::exit(described ? 0 : 1);
        },
        testing::ExitedWithCode(0), "");
    std::istringstream in(logFileText());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}
