/*
 * Provides the InstanceTest fixture shared by the instance, identity, profile and render tests.
 * SetUp loads the linked plugin through a test host built from config, fills the catalogue tables
 * with a few named looks, then describes the plugin generally and in the filter context. create
 * makes an instance from optional presets and finds the effect object behind it. Fixtures needing
 * another host name set config before calling this SetUp. The accessors read a parameter's value
 * at time 0, or its enabled and hidden flags, from the host's side.
 */
#pragma once

#include "ofx/OfxParam.h"
#include "ofx/PluginFactory.h"
#include "sources/TintoraZR.h"
#include "tests/catalogue/CatalogueFixture.h"
#include "tests/host/HostedPlugin.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The effect linked into the test, loaded by the test host with a few looks
// in its catalogue, described in the filter context.
class InstanceTest : public CatalogueFixture {
protected:
    static constexpr const char *kContext = kOfxImageEffectContextFilter;
    // Given to Out B below, which makes row 2 the default output row on the plain host.
    static constexpr const char *kDefaultOutputUID = "88181F53-F403-41D6-BC80-D199E01D0C62";

    void SetUp() override
    {
        CatalogueFixture::SetUp();
        // Built from config, so a derived fixture sets config before calling this SetUp.
        host = std::make_unique<testhost::TestHost>(config);
        plugin = std::make_unique<testhost::HostedPlugin>(
            *host, const_cast<OfxPlugin *>(&OFX::Private::pluginRecords().front()), "/opt/test/Shadeforge.ofx.bundle");
        ASSERT_EQ(plugin->load(), kOfxStatOK);
        // The looks are added after load, which builds the catalogue, and before describe, which
        // lists them in the choice options.
        addLooks("g_idtProfileLUTs", {"Cam A", "Cam B"});
        addLooks("g_outProfileLUTs", {"Out A", "Out B", "Out C"});
        g_lutCategories["g_outProfileLUTs"]["Out B"].uid = kDefaultOutputUID;
        addLooks("g_contrastLUTs", {"Contrast A", "Contrast B"});
        addLooks("g_printLutNames", {"Print A", "Print B"});
        addLooks("g_postProcessLUT", {"Post A", "Post B"});
        addLooks("g_majorLutNames", {"Major A", "Major B"});
        addLooks("g_photoStockLutNames", {"Photo A"});
        ASSERT_EQ(plugin->describe(), kOfxStatOK);
        ASSERT_EQ(plugin->describeInContext(kContext), kOfxStatOK);
    }

    // Creates the instance; presets play a saved project.
    void create(const testhost::ParamValues &presets = {})
    {
        ASSERT_EQ(plugin->createInstance(kContext, presets), kOfxStatOK);
        instance = &plugin->instance();
        // The instance data holds an OFX::ImageEffect pointer; dynamic_cast gives null if it is
        // not this plugin's effect, which the assert catches.
        effect = dynamic_cast<TintoraBeta2::TintoraZR *>(
            static_cast<OFX::ImageEffect *>(instance->props.pointer(kOfxPropInstanceData)));
        ASSERT_NE(effect, nullptr);
    }

    testhost::HostParam &param(const std::string &name) { return instance->params.at(name); }
    // std::get throws if the parameter holds another type, so these two suit only int and string
    // parameters.
    int intValue(const std::string &name) { return std::get<int>(param(name).valueAt(0)); }
    std::string stringValue(const std::string &name) { return std::get<std::string>(param(name).valueAt(0)); }
    bool enabled(const std::string &name) { return param(name).props().integer(kOfxParamPropEnabled) != 0; }
    bool secret(const std::string &name) { return param(name).props().integer(kOfxParamPropSecret) != 0; }

    OfxStatus edit(const std::string &name, testhost::PropertyStore::Value value, double time = 0)
    {
        // Plays a user edit at the given time, so the plugin's change handler runs as it would for
        // an edit made in a host's interface.
        return plugin->userEdit(*instance, name, std::move(value), time);
    }

    testhost::HostConfig config;
    std::unique_ptr<testhost::TestHost> host;
    std::unique_ptr<testhost::HostedPlugin> plugin;
    testhost::HostEffect *instance = nullptr;
    TintoraBeta2::TintoraZR *effect = nullptr;
};
