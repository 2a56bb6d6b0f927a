#include "tests/host/HostedPlugin.h"

#include <stdexcept>

namespace testhost {

HostedPlugin::HostedPlugin(TestHost &host, const LoadedBundle &bundle, int nth)
    : host_(host), bundle_(bundle), plugin_(bundle.plugin(nth))
{
    if (!plugin_)
        throw std::out_of_range("the bundle has no plug-in " + std::to_string(nth));
    bundle_.setHost(host_.record());
    plugin_->setHost(host_.record());
}

OfxStatus HostedPlugin::action(const char *action, const void *handle, PropertyStore *inArgs, PropertyStore *outArgs)
{
    return plugin_->mainEntry(action, handle, inArgs ? inArgs->handle() : nullptr,
                              outArgs ? outArgs->handle() : nullptr);
}

OfxStatus HostedPlugin::load()
{
    return action(kOfxActionLoad);
}

OfxStatus HostedPlugin::unload()
{
    return action(kOfxActionUnload);
}

OfxStatus HostedPlugin::describe()
{
    descriptor_ = host_.makeDescriptor(bundle_.bundlePath());
    return action(kOfxActionDescribe, descriptor_->handle());
}

} // namespace testhost
