#pragma once

#include "BundleFixture.h"

#include "ofx/OfxParam.h"
#include "tests/catalogue/LookLibraryFiles.h"
#include "tests/host/HostImage.h"
#include "tests/host/ImagePainting.h"

#include <filesystem>
#include <string>
#include <vector>

// A project opened in the real bundle with the look library this machine
// has (the private tree's, empty unless a test fills it), rendered over a
// painted gradient.
class SavedLookFixture : public BundleTest {
protected:
    static constexpr const char *kVersionLine = "saved_with_version:Shadeforge RW 3.1.0\n";
    static constexpr OfxRectI kBounds{0, 0, 16, 8};
    // L1 in the sample library's contrast list: after its placeholder,
    // "FUJI 3510" and "KODAK 2383".
    static constexpr int kL1Option = 3;

    static std::string quoted(std::string text)
    {
        text.insert(text.begin(), '"');
        text.push_back('"');
        return text;
    }

    void SetUp() override
    {
        BundleTest::SetUp();
        testhost::paintGradient(source);
    }

    void withSampleLibrary()
    {
        std::filesystem::copy(SHADEFORGE_SAMPLE_LOOKS, lookLibrary(), std::filesystem::copy_options::recursive);
    }

    // A new instance of the project; the bundle is loaded and described the
    // first time.
    testhost::HostEffect &open(const testhost::ParamValues &project)
    {
        if (!described) {
            EXPECT_EQ(plugin->load(), kOfxStatOK);
            EXPECT_EQ(plugin->describe(), kOfxStatOK);
            EXPECT_EQ(plugin->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
            described = true;
        }
        EXPECT_EQ(plugin->createInstance(kOfxImageEffectContextFilter, project), kOfxStatOK);
        testhost::HostEffect &instance = plugin->instance();
        instance.findClip("Source")->image = &source;
        instance.findClip("Output")->image = &output;
        return instance;
    }

    OfxStatus render(testhost::HostEffect &instance) { return plugin->render(instance, {0, kBounds}); }

    std::vector<float> renderedFrame(testhost::HostEffect &instance)
    {
        EXPECT_EQ(render(instance), kOfxStatOK);
        std::vector<float> values;
        for (int y = kBounds.y1; y < kBounds.y2; ++y)
            for (int x = kBounds.x1; x < kBounds.x2; ++x)
                values.insert(values.end(), output.pixel(x, y), output.pixel(x, y) + 4);
        return values;
    }

    bool passesThrough(testhost::HostEffect &instance)
    {
        std::string clip;
        double time = 0;
        return plugin->isIdentity(instance, 0, clip, time) == kOfxStatOK;
    }

    // The state the host saves with the project now.
    std::string savedState(testhost::HostEffect &instance)
    {
        EXPECT_EQ(plugin->syncPrivateData(instance), kOfxStatOK);
        return std::get<std::string>(instance.params.at("choiceMatchParam").valueAt(0));
    }

    static int option(testhost::HostEffect &instance, const std::string &choice)
    {
        return std::get<int>(instance.params.at(choice).valueAt(0));
    }

    testhost::HostImage source{testhost::HostImage::Layout{kBounds}};
    testhost::HostImage output{testhost::HostImage::Layout{kBounds}};
    bool described = false;
};

