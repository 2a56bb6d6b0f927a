#pragma once

#include "tests/host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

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
