/*
 * Builds the OFX host a test loads plug-ins into. The constructor fills the host property set from
 * a HostConfig and wires the OfxHost record, whose fetchSuite callback gets back from the host
 * handle to this TestHost to answer suite requests. makeDescriptor yields a fresh descriptor
 * carrying the host's defaults for describe. makeInstance copies a described descriptor's clips
 * and parameters into a new instance and applies preset values. Config flags decide which host
 * properties, suites and descriptor properties exist and how an instance's message calls behave.
 */
#include "tests/host/TestHost.h"

#include "tests/host/MultiThreadSuite.h"
#include "ofx/OfxParam.h"
#include "tests/host/Suites.h"

#include <cstring>
#include <stdexcept>

namespace testhost {

namespace {
using V = PropertyStore::Value;

// Defines a host property only when the config does not list its name as omitted, so a test can
// play a host that lacks, say, the API version.
void defineUnlessOmitted(PropertyStore &props, const HostConfig &config, const std::string &name, PropType type,
                         std::vector<V> values)
{
    if (!config.omittedHostProperties.count(name))
        props.define(name, type, std::move(values));
}
} // namespace

TestHost::TestHost(HostConfig config) : config_(std::move(config))
{
    // Must be set before the handle goes out: fetchSuite gets the TestHost back from this pointer.
    properties_.owner = this;
    defineUnlessOmitted(properties_, config_, kOfxPropName, PropType::String, {config_.name});
    defineUnlessOmitted(properties_, config_, kOfxPropLabel, PropType::String, {config_.label});
    defineUnlessOmitted(properties_, config_, kOfxPropVersion, PropType::Int,
                        {config_.version[0], config_.version[1], config_.version[2]});
    defineUnlessOmitted(properties_, config_, kOfxPropVersionLabel, PropType::String, {config_.versionLabel});
    defineUnlessOmitted(properties_, config_, kOfxPropAPIVersion, PropType::Int,
                        {config_.apiVersion[0], config_.apiVersion[1]});
    setCpuCount(config_.cpuCount);
    // The record's host handle is the handle of properties_, which lives exactly as long as this
    // TestHost.
    record_.host = properties_.handle();
    record_.fetchSuite = &TestHost::fetchSuite;
}

const void *TestHost::fetchSuite(OfxPropertySetHandle host, const char *name, int version)
{
    // A null handle or name answers null instead of being dereferenced.
    if (!host || !name)
        return nullptr;
    // The cast holds only for the handle of properties_, the one handle the record carries.
    const TestHost *self = static_cast<HostProperties *>(PropertyStore::from(host))->owner;
    // Omission wins over every version, so an omitted suite is null even at a version the host
    // would otherwise answer.
    if (self->config_.omittedSuites.count(name))
        return nullptr;
    // The message suite is the only name answered at two versions. Both versions get the same
    // version 2 table.
    if (std::strcmp(name, kOfxMessageSuite) == 0)
        return version == 1 || version == 2 ? &messageSuite() : nullptr;
    // Every other suite exists only at version 1. For example, the property suite at version 2
    // returns null here.
    if (version != 1)
        return nullptr;
    if (std::strcmp(name, kOfxPropertySuite) == 0)
        return &propertySuite();
    if (std::strcmp(name, kOfxImageEffectSuite) == 0)
        return &imageEffectSuite();
    if (std::strcmp(name, kOfxMultiThreadSuite) == 0)
        return &multiThreadSuite();
    if (std::strcmp(name, kOfxParameterSuite) == 0)
        return &parameterSuite();
    // Unknown suite names also return null.
    return nullptr;
}

// Labels, description and grouping start as empty strings and the two list properties start with
// no values, for the plug-in's describe to fill in.
std::unique_ptr<HostEffect> TestHost::makeDescriptor(const std::string &bundlePath) const
{
    auto effect = std::make_unique<HostEffect>();
    effect->filmLightExtensions = config_.filmLightExtensions;
    PropertyStore &p = effect->props;
    p.define(kOfxPropLabel, PropType::String, {std::string()});
    p.define(kOfxPropShortLabel, PropType::String, {std::string()});
    p.define(kOfxPropLongLabel, PropType::String, {std::string()});
    p.define(kOfxPropPluginDescription, PropType::String, {std::string()});
    p.define(kOfxImageEffectPluginPropGrouping, PropType::String, {std::string()});
    p.define(kOfxImageEffectPropSupportedContexts, PropType::String, {}, true);
    p.define(kOfxImageEffectPropSupportedPixelDepths, PropType::String, {}, true);
    p.define(kOfxImageEffectPluginPropSingleInstance, PropType::Int, {0});
    p.define(kOfxImageEffectPluginRenderThreadSafety, PropType::String, {std::string(kOfxImageEffectRenderInstanceSafe)});
    p.define(kOfxImageEffectPluginPropHostFrameThreading, PropType::Int, {1});
    p.define(kOfxImageEffectPropSupportsMultiResolution, PropType::Int, {1});
    p.define(kOfxImageEffectPropSupportsTiles, PropType::Int, {1});
    p.define(kOfxImageEffectPropTemporalClipAccess, PropType::Int, {0});
    p.define(kOfxImageEffectPluginPropFieldRenderTwiceAlways, PropType::Int, {1});
    p.define(kOfxImageEffectPropSupportsMultipleClipPARs, PropType::Int, {0});
    p.define(kOfxImageEffectPropMultipleClipDepths, PropType::Int, {0});
    // The three GPU render switches exist only when configured, and each starts as the string
    // "false".
    if (config_.gpuRenderProperties) {
        for (const char *name : {kOfxImageEffectPropOpenCLRenderSupported, kOfxImageEffectPropCudaRenderSupported,
                                 kOfxImageEffectPropMetalRenderSupported})
            p.define(name, PropType::String, {std::string("false")});
    }
    // The file path property is defined only when configured, and it holds the bundle path as
    // given.
    if (config_.reportsPluginFilePath)
        p.define(kOfxPluginPropFilePath, PropType::String, {bundlePath});
    return effect;
}

std::unique_ptr<HostEffect> TestHost::makeInstance(const HostEffect &descriptor, const std::string &context,
                                                   const ParamValues &presets) const
{
    // The instance's properties are defined afresh rather than copied. Only tile support is read
    // from the descriptor.
    auto effect = std::make_unique<HostEffect>();
    effect->isInstance = true;
    effect->filmLightExtensions = config_.filmLightExtensions;
    // The instance keeps a raw pointer to the host-owned MainThreadCalls, so the host must outlive
    // the instance.
    if (config_.messagesOnMainThread)
        effect->messagesOnMainThread = mainThread_.get();
    effect->messagesTakeActionLock = config_.locksInstanceDuringActions;
    PropertyStore &p = effect->props;
    p.define(kOfxPropType, PropType::String, {std::string(kOfxTypeImageEffectInstance)});
    p.define(kOfxImageEffectPropContext, PropType::String, {context});
    p.define(kOfxPropInstanceData, PropType::Pointer, {static_cast<void *>(nullptr)});
    // Takes the descriptor's current tile support, which is 1 unless describe changed it.
    p.define(kOfxImageEffectPropSupportsTiles, PropType::Int,
             {descriptor.props.integer(kOfxImageEffectPropSupportsTiles)});
    for (const auto &clip : descriptor.clips)
    {
        effect->clips.push_back(std::make_unique<HostClip>(*clip));
        // What the host's clip currently carries; tests change them to play
        // other formats.
        effect->clips.back()->props.define(kOfxImageEffectPropPixelDepth, PropType::String,
                                           {std::string(kOfxBitDepthFloat)});
        effect->clips.back()->props.define(kOfxImageEffectPropComponents, PropType::String,
                                           {std::string(kOfxImageComponentRGBA)});
    }
    for (const auto &param : descriptor.params.params()) {
        // Each copy is bound to the new instance.
        auto copy = std::make_unique<HostParam>(*effect, *param);
        if (auto preset = presets.find(param->name()); preset != presets.end()) {
            // A preset that setValue refuses throws invalid_argument naming the parameter, instead
            // of silently leaving the default in place.
            if (copy->setValue(preset->second) != kOfxStatOK)
                throw std::invalid_argument("preset of the wrong kind for " + param->name());
        }
        effect->params.adopt(std::move(copy));
    }
    // A preset for a parameter the plug-in never defined is a mistake of the test.
    for (const auto &[name, value] : presets)
        effect->params.at(name);
    return effect;
}

} // namespace testhost
