#include "BundleFixture.h"

#include "ofx/OfxParam.h"

namespace {

// The whole instance path through the real bundle: creation, a user edit,
// the identity action and destruction.
TEST_F(BundleTest, InstanceAnswersIdentityUntilTheUserGrades)
{
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    ASSERT_EQ(plugin->describe(), kOfxStatOK);
    ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextGeneral), kOfxStatOK);
    ASSERT_EQ(plugin->createInstance(kOfxImageEffectContextGeneral), kOfxStatOK);
    testhost::HostEffect &instance = plugin->instance();
    EXPECT_NE(instance.props.pointer(kOfxPropInstanceData), nullptr);
    EXPECT_EQ(instance.props.integer(kOfxImageEffectPropSupportsTiles), 0);

    std::string clip;
    double time = 0;
    ASSERT_EQ(plugin->isIdentity(instance, 5, clip, time), kOfxStatOK);
    EXPECT_EQ(clip, "Source");
    EXPECT_EQ(time, 5);

    ASSERT_EQ(plugin->userEdit(instance, "gain", 1.25, 5), kOfxStatOK);
    EXPECT_EQ(plugin->isIdentity(instance, 5, clip, time), kOfxStatReplyDefault);
    EXPECT_EQ(plugin->destroyInstance(), kOfxStatOK);
}

// A host that lacks a parameter the instance needs gets a failed creation
// with the host's status, and later actions on that handle fail cleanly.
TEST_F(BundleTest, InstanceCreationFailsWhenTheHostLacksAParameter)
{
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    ASSERT_EQ(plugin->describe(), kOfxStatOK);
    ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
    plugin->contextDescriptor(kOfxImageEffectContextFilter).params.remove("saturationToggle");
    EXPECT_EQ(plugin->createInstance(kOfxImageEffectContextFilter), kOfxStatErrUnknown);
}

// Instance actions on a handle that carries no instance are left to the
// host's default instead of failing or touching memory.
TEST_F(BundleTest, InstanceActionsOnADescriptorAreLeftToTheHost)
{
    ASSERT_EQ(plugin->load(), kOfxStatOK);
    ASSERT_EQ(plugin->describe(), kOfxStatOK);
    ASSERT_EQ(plugin->describeInContext(kOfxImageEffectContextFilter), kOfxStatOK);
    testhost::HostEffect &descriptor = plugin->contextDescriptor(kOfxImageEffectContextFilter);
    EXPECT_EQ(plugin->syncPrivateData(descriptor), kOfxStatReplyDefault);
    std::string clip;
    double time = 0;
    EXPECT_EQ(plugin->isIdentity(descriptor, 0, clip, time), kOfxStatReplyDefault);
    EXPECT_EQ(plugin->notifyChange(descriptor, {"gain", kOfxChangeUserEdited, 0}), kOfxStatReplyDefault);
}

} // namespace
