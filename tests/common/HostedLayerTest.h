#pragma once

#include "ofx/Suites.h"
#include "tests/host/TestHost.h"

#include <gtest/gtest.h>

// Our OpenFX layer in this process, wired to the test host's suites.
class HostedLayerTest : public testing::Test {
protected:
    void SetUp() override
    {
        OFX::Private::setHost(host.record());
        OFX::Private::fetchSuites();
    }

    testhost::TestHost host;
};
