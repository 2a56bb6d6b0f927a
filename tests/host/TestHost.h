#pragma once

#include "tests/host/HostEffect.h"
#include "tests/host/MainThreadCalls.h"
#include "tests/host/PropertyStore.h"

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace testhost {

// How the host presents itself; tests change it to play other hosts.
struct HostConfig {
    std::string name = "com.shadeforge.testhost";
    std::string label = "Shadeforge Test Host";
    std::array<int, 3> version{1, 2, 3};
    std::string versionLabel = "1.2.3-test";
    std::array<int, 2> apiVersion{1, 5};
    // Host properties the host leaves out, e.g. kOfxPropAPIVersion.
    std::set<std::string> omittedHostProperties;
    // Suites fetchSuite answers with null for.
    std::set<std::string> omittedSuites;
    // Whether descriptors know the GPU render switches (API 1.5 hosts do).
    bool gpuRenderProperties = true;
    // Whether descriptors carry the bundle path.
    bool reportsPluginFilePath = true;
    // What the multithread suite reports as the processor count.
    unsigned cpuCount = 8;
    // Whether parameters and clips know FilmLight's extension properties.
    bool filmLightExtensions = false;
    // Whether message-suite calls made on threads other than the one that
    // made the host wait until that thread runs them
    // (mainThread().serveUntil), as hosts that show messages in their user
    // interface do.
    bool messagesOnMainThread = false;
    // Whether the host holds an instance's lock while it dispatches any
    // action but render to it, and takes it again in its message suite.
    bool locksInstanceDuringActions = false;
};

// Parameter values by name.
using ParamValues = std::map<std::string, PropertyStore::Value>;

class TestHost {
public:
    explicit TestHost(HostConfig config = {});
    TestHost(const TestHost &) = delete;
    TestHost &operator=(const TestHost &) = delete;

    OfxHost *record() { return &record_; }
    const HostConfig &config() const { return config_; }
    // The calls handed to the main thread, with messagesOnMainThread.
    MainThreadCalls &mainThread() { return *mainThread_; }
    PropertyStore &properties() { return properties_; }

    // A new effect descriptor as the host prepares it for describe.
    std::unique_ptr<HostEffect> makeDescriptor(const std::string &bundlePath) const;
    // A new instance of a context's descriptor, its parameters at their
    // defaults except the preset ones: the values a saved project restores.
    std::unique_ptr<HostEffect> makeInstance(const HostEffect &descriptor, const std::string &context,
                                             const ParamValues &presets = {}) const;

private:
    static const void *fetchSuite(OfxPropertySetHandle host, const char *name, int version);

    // The host handle points at these and leads back to the host.
    struct HostProperties : PropertyStore {
        const TestHost *owner = nullptr;
    };

    HostProperties properties_;
    HostConfig config_;
    std::unique_ptr<MainThreadCalls> mainThread_ = std::make_unique<MainThreadCalls>();
    OfxHost record_;
};

} // namespace testhost
