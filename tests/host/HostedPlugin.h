#pragma once

#include "tests/host/HostEffect.h"
#include "tests/host/LoadedBundle.h"
#include "tests/host/TestHost.h"

#include <memory>

namespace testhost {

// One plug-in of a loaded bundle, driven through its main entry the way a
// host drives it.
class HostedPlugin {
public:
    HostedPlugin(TestHost &host, const LoadedBundle &bundle, int nth = 0);

    const OfxPlugin &record() const { return *plugin_; }

    OfxStatus load();
    OfxStatus unload();
    // Describes into a fresh descriptor, which descriptor() then shows.
    OfxStatus describe();
    HostEffect &descriptor() { return *descriptor_; }

    OfxStatus action(const char *action, const void *handle = nullptr, PropertyStore *inArgs = nullptr,
                     PropertyStore *outArgs = nullptr);

private:
    TestHost &host_;
    const LoadedBundle &bundle_;
    OfxPlugin *plugin_;
    std::unique_ptr<HostEffect> descriptor_;
};

} // namespace testhost
