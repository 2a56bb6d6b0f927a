/*
 * Tests ImageEffect's persistent message: text reaches the host exactly as given and clearing
 * leaves it empty, while a host lacking the message suite is left alone. Effect is an ImageEffect
 * whose render does nothing.
 */
#include "HostedLayerTest.h"
#include "ofx/ImageEffect.h"
#include "tests/host/HostEffect.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class Effect : public OFX::ImageEffect {
public:
    using OFX::ImageEffect::ImageEffect;
    void render(const OFX::RenderArguments &) override {}
};

class PersistentMessageTest : public HostedLayerTest {
protected:
    void SetUp() override
    {
        HostedLayerTest::SetUp();
        // The host effect is marked as an instance before any test builds an effect on it.
        instance.isInstance = true;
    }

    testhost::HostEffect instance;
};

// A look's name is outside data: printf directives in it are shown, never
// followed.
TEST_F(PersistentMessageTest, TextIsShownAsItIsUntilCleared)
{
    Effect effect(instance.handle());
    // As a printf format, %s and %n would read and write through arguments that do not exist.
    const std::string text = "The look \"50%s %n %d%%\" is missing";
    effect.setPersistentMessage(kOfxMessageError, text);
    EXPECT_EQ(instance.persistentMessage.type, kOfxMessageError);
    EXPECT_EQ(instance.persistentMessage.text, text);
    effect.clearPersistentMessage();
    EXPECT_EQ(instance.persistentMessage.text, "");
}

TEST_F(PersistentMessageTest, AHostWithoutTheSuiteIsLeftAlone)
{
    // A host built without the message suite, installed and its suites fetched again; setting and
    // clearing must not fail or reach the effect's message.
    testhost::HostConfig config;
    config.omittedSuites = {kOfxMessageSuite};
    testhost::TestHost plain(config);
    OFX::Private::setHost(plain.record());
    OFX::Private::fetchSuites();
    Effect effect(instance.handle());
    effect.setPersistentMessage(kOfxMessageError, "missing");
    effect.clearPersistentMessage();
    EXPECT_EQ(instance.persistentMessage.text, "");
}

} // namespace
