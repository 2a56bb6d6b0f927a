#pragma once

#include "tests/host/HostEffect.h"
#include "tests/host/LoadedBundle.h"
#include "tests/host/TestHost.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testhost {

// One plug-in of a loaded bundle, driven through its main entry the way a
// host drives it.
// One render call as the host makes it.
struct RenderRequest {
    double time = 0;
    OfxRectI window{0, 0, 0, 0};
    bool openCL = false;
    bool cuda = false;
    bool metal = false;
    void *openCLQueue = nullptr;
    void *cudaStream = nullptr;
};

class HostedPlugin {
public:
    HostedPlugin(TestHost &host, const LoadedBundle &bundle, int nth = 0);
    // A plug-in linked into the test itself; bundlePath is what describe reports.
    HostedPlugin(TestHost &host, OfxPlugin *plugin, std::string bundlePath);
    // Destroys the instances still alive, as a host does when it closes.
    ~HostedPlugin();
    HostedPlugin(const HostedPlugin &) = delete;
    HostedPlugin &operator=(const HostedPlugin &) = delete;

    const OfxPlugin &record() const { return *plugin_; }

    OfxStatus load();
    OfxStatus unload();
    // Describes into a fresh descriptor, which descriptor() then shows.
    OfxStatus describe();
    HostEffect &descriptor() { return *descriptor_; }
    // Describes one context into its own descriptor.
    OfxStatus describeInContext(const std::string &context);
    HostEffect &contextDescriptor(const std::string &context) { return *contextDescriptors_.at(context); }

    // Creates an instance of a described context, which instance() then
    // shows; presets play a project saved with those values.
    OfxStatus createInstance(const std::string &context, const ParamValues &presets = {});
    HostEffect &instance() { return *instances_.back(); }
    OfxStatus destroyInstance();

    // The user sets a parameter at a time.
    OfxStatus userEdit(HostEffect &instance, const std::string &name, PropertyStore::Value value, double time = 0);
    OfxStatus pressButton(HostEffect &instance, const std::string &name, double time = 0);
    // The time moved to time and the parameter's animated value with it.
    OfxStatus timeChanged(HostEffect &instance, const std::string &name, double time);
    OfxStatus syncPrivateData(HostEffect &instance);
    // OK with the clip and time to pass through, ReplyDefault when the frame
    // must be rendered.
    OfxStatus isIdentity(HostEffect &instance, double time, std::string &clip, double &identityTime);
    // Renders with the images the instance's clips hold.
    OfxStatus render(HostEffect &instance, const RenderRequest &request);

    // Calls the plug-in's main entry; a host set to lock instances holds the
    // instance's (or descriptor's) lock meanwhile, unless it renders.
    OfxStatus action(const char *action, const void *handle = nullptr, PropertyStore *inArgs = nullptr,
                     PropertyStore *outArgs = nullptr);
    // Tells the plug-in about one parameter change, wrapped in begin and end
    // instance changed.
    OfxStatus notifyChange(HostEffect &instance, const ParamChange &change);

private:
    // Tells the plug-in about the values it set itself, after the action that
    // set them returned; what it sets in answer follows in later rounds.
    OfxStatus deliverPluginEdits(HostEffect &instance, OfxStatus status);

    TestHost &host_;
    OfxPlugin *plugin_;
    std::string bundlePath_;
    // Read once: a test may replace the host before the plug-in it drove
    // destroys its last instances.
    bool locksInstances_;
    std::unique_ptr<HostEffect> descriptor_;
    std::map<std::string, std::unique_ptr<HostEffect>> contextDescriptors_;
    std::vector<std::unique_ptr<HostEffect>> instances_;
};

} // namespace testhost
