/*
 * Drives one plug-in's main entry through the actions a host sends and builds the in and out
 * property sets that each action takes. Every action passes through action(), which may hold the
 * target effect's recursive lock. Instances form a stack: createInstance pushes one,
 * destroyInstance pops the newest, and the destructor pops until none remain. Creation, user
 * edits, button presses, time changes and sync each end in deliverPluginEdits, which reports
 * values the plug-in set during the call back to it as further instance-changed notifications.
 */
#include "tests/host/HostedPlugin.h"

#include "ofx/OfxParam.h"

#include <cstring>
#include <mutex>
#include <stdexcept>

namespace testhost {

namespace {
// Plug-in edits answered by further plug-in edits this many times in a row
// mean the plug-in never settles.
constexpr int kMaxPluginEditRounds = 16;

// Begin and end instance changed carry only this property; notifyChange builds the
// instance-changed arguments on top of it.
PropertyStore changeReasonArgs(const std::string &reason)
{
    PropertyStore args;
    args.define(kOfxPropChangeReason, PropType::String, {reason});
    return args;
}

// What an action's handle stands for: every handle this host dispatches with
// is one of its instances or descriptors.
HostEffect &effectOf(const void *handle)
{
    // Any handle is read as an effect handle, so action() may only lock on handles that HostEffect
    // made.
    return *HostEffect::from(static_cast<OfxImageEffectHandle>(const_cast<void *>(handle)));
}
} // namespace

HostedPlugin::HostedPlugin(TestHost &host, const LoadedBundle &bundle, int nth)
    : HostedPlugin(host, bundle.plugin(nth), bundle.bundlePath())
{
    // This runs after the delegated constructor, so the plug-in record's setHost has already been
    // called, and it runs only if the bundle returned a plug-in; the bundle-wide OfxSetHost comes
    // second.
    bundle.setHost(host_.record());
}

HostedPlugin::HostedPlugin(TestHost &host, OfxPlugin *plugin, std::string bundlePath)
    : host_(host), plugin_(plugin), bundlePath_(std::move(bundlePath)),
      locksInstances_(host.config().locksInstanceDuringActions)
{
    // A null record, such as one from a bundle asked for an index it lacks, throws before setHost
    // is called.
    if (!plugin_)
        throw std::out_of_range("no such plug-in");
    plugin_->setHost(host_.record());
}

HostedPlugin::~HostedPlugin()
{
    // Instances are destroyed newest first, each through the destroy action.
    while (!instances_.empty())
        destroyInstance();
}

OfxStatus HostedPlugin::action(const char *action, const void *handle, PropertyStore *inArgs, PropertyStore *outArgs)
{
    std::unique_lock<std::recursive_mutex> dispatching;
    // Only a named action that has a handle and is not render takes the lock. The mutex is
    // recursive, so the plug-in may re-enter the host on the same thread during the action. In
    // every other case dispatching stays empty and holds nothing.
    if (locksInstances_ && handle && action && std::strcmp(action, kOfxImageEffectActionRender) != 0)
        dispatching = std::unique_lock(effectOf(handle).actionLock);
    // Property stores go to the plug-in as their handles, and absent ones as null.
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
    // Each call replaces the previous descriptor, so a reference from descriptor() taken earlier
    // no longer refers to a live effect.
    descriptor_ = host_.makeDescriptor(bundlePath_);
    return action(kOfxActionDescribe, descriptor_->handle());
}

OfxStatus HostedPlugin::describeInContext(const std::string &context)
{
    auto descriptor = host_.makeDescriptor(bundlePath_);
    descriptor->props.define(kOfxImageEffectPropContext, PropType::String, {context});
    PropertyStore inArgs;
    inArgs.define(kOfxImageEffectPropContext, PropType::String, {context});
    const OfxStatus status = action(kOfxImageEffectActionDescribeInContext, descriptor->handle(), &inArgs);
    // The descriptor is stored even when the action failed, and it replaces any earlier descriptor
    // for the same context.
    contextDescriptors_[context] = std::move(descriptor);
    return status;
}

OfxStatus HostedPlugin::createInstance(const std::string &context, const ParamValues &presets)
{
    // For a context that was never described, contextDescriptor throws std::out_of_range before
    // any instance is pushed.
    instances_.push_back(host_.makeInstance(contextDescriptor(context), context, presets));
    HostEffect &created = *instances_.back();
    const OfxStatus status = action(kOfxActionCreateInstance, created.handle());
    if (status == kOfxStatOK)
        return deliverPluginEdits(created, status);
    // A host forgets an instance whose creation failed without destroying it.
    instances_.pop_back();
    return status;
}

OfxStatus HostedPlugin::destroyInstance()
{
    // There must be at least one instance. The newest one is popped whatever status the plug-in
    // answers.
    const OfxStatus status = action(kOfxActionDestroyInstance, instances_.back()->handle());
    instances_.pop_back();
    return status;
}

OfxStatus HostedPlugin::notifyChange(HostEffect &instance, const ParamChange &change)
{
    PropertyStore bracket = changeReasonArgs(change.reason);
    // ReplyDefault counts as success throughout. A failed begin skips both instance changed and
    // end, and a failed instance changed skips end.
    if (OfxStatus status = action(kOfxActionBeginInstanceChanged, instance.handle(), &bracket);
        status != kOfxStatOK && status != kOfxStatReplyDefault)
        return status;
    PropertyStore inArgs = changeReasonArgs(change.reason);
    inArgs.define(kOfxPropType, PropType::String, {std::string(kOfxTypeParameter)});
    inArgs.define(kOfxPropName, PropType::String, {change.name});
    inArgs.define(kOfxPropTime, PropType::Double, {change.time});
    inArgs.define(kOfxImageEffectPropRenderScale, PropType::Double, {1.0, 1.0});
    // The change is recorded before the plug-in hears of it, so the record also holds a change the
    // plug-in then fails.
    instance.deliveredChanges.push_back(change);
    const OfxStatus status = action(kOfxActionInstanceChanged, instance.handle(), &inArgs);
    if (status != kOfxStatOK && status != kOfxStatReplyDefault)
        return status;
    return action(kOfxActionEndInstanceChanged, instance.handle(), &bracket);
}

OfxStatus HostedPlugin::deliverPluginEdits(HostEffect &instance, OfxStatus status)
{
    for (int round = 0; round < kMaxPluginEditRounds; ++round) {
        if (instance.pendingPluginEdits.empty() || (status != kOfxStatOK && status != kOfxStatReplyDefault))
            return status;
        // Moving the pending list out lets edits the plug-in makes while hearing these collect for
        // the next round; clear puts the moved-from vector into a known empty state.
        const std::vector<ParamChange> edits = std::move(instance.pendingPluginEdits);
        instance.pendingPluginEdits.clear();
        for (const ParamChange &edit : edits)
            if (status = notifyChange(instance, edit); status != kOfxStatOK && status != kOfxStatReplyDefault)
                return status;
    }
    // Reached only when edits were delivered in all 16 rounds, because the plug-in answered every
    // round with more edits.
    throw std::runtime_error("the plug-in keeps answering its own edits with more edits");
}

OfxStatus HostedPlugin::pressButton(HostEffect &instance, const std::string &name, double time)
{
    // An unknown name throws std::out_of_range before the plug-in is told anything.
    instance.params.at(name);
    return deliverPluginEdits(instance, notifyChange(instance, {name, kOfxChangeUserEdited, time}));
}

OfxStatus HostedPlugin::userEdit(HostEffect &instance, const std::string &name, PropertyStore::Value value,
                                 double time)
{
    // When the parameter has keys, the value lands at the instance's current time, not at time,
    // which only goes into the change. A rejected value throws, and the plug-in hears nothing.
    if (instance.params.at(name).setValue(std::move(value)) != kOfxStatOK)
        throw std::invalid_argument("a user cannot give " + name + " that value");
    return pressButton(instance, name, time);
}

OfxStatus HostedPlugin::timeChanged(HostEffect &instance, const std::string &name, double time)
{
    // Set before the notification, so values the plug-in sets while hearing the change are keyed
    // at the new time.
    instance.currentTime = time;
    return deliverPluginEdits(instance, notifyChange(instance, {name, kOfxChangeTime, time}));
}

OfxStatus HostedPlugin::syncPrivateData(HostEffect &instance)
{
    return deliverPluginEdits(instance, action(kOfxActionSyncPrivateData, instance.handle()));
}

OfxStatus HostedPlugin::isIdentity(HostEffect &instance, double time, std::string &clip, double &identityTime)
{
    PropertyStore inArgs;
    inArgs.define(kOfxPropTime, PropType::Double, {time});
    inArgs.define(kOfxImageEffectPropRenderScale, PropType::Double, {1.0, 1.0});
    PropertyStore outArgs;
    // Prefilled, so a plug-in that leaves these alone yields an empty clip name and the requested
    // time.
    outArgs.define(kOfxPropName, PropType::String, {std::string()});
    outArgs.define(kOfxPropTime, PropType::Double, {time});
    const OfxStatus status = action(kOfxImageEffectActionIsIdentity, instance.handle(), &inArgs, &outArgs);
    clip = outArgs.string(kOfxPropName);
    identityTime = outArgs.number(kOfxPropTime);
    return status;
}

OfxStatus HostedPlugin::render(HostEffect &instance, const RenderRequest &request)
{
    PropertyStore inArgs;
    inArgs.define(kOfxPropTime, PropType::Double, {request.time});
    // Frames are always rendered unfielded and at full scale.
    inArgs.define(kOfxImageEffectPropFieldToRender, PropType::String, {std::string("OfxFieldNone")});
    inArgs.define(kOfxImageEffectPropRenderWindow, PropType::Int,
                  {request.window.x1, request.window.y1, request.window.x2, request.window.y2});
    inArgs.define(kOfxImageEffectPropRenderScale, PropType::Double, {1.0, 1.0});
    // GPU properties appear only when the host config asks for them; Metal is offered as a flag,
    // but its queue is always null.
    if (host_.config().gpuRenderProperties) {
        inArgs.define(kOfxImageEffectPropOpenCLEnabled, PropType::Int, {int(request.openCL)});
        inArgs.define(kOfxImageEffectPropCudaEnabled, PropType::Int, {int(request.cuda)});
        inArgs.define(kOfxImageEffectPropMetalEnabled, PropType::Int, {int(request.metal)});
        inArgs.define(kOfxImageEffectPropOpenCLCommandQueue, PropType::Pointer, {request.openCLQueue});
        inArgs.define(kOfxImageEffectPropCudaStream, PropType::Pointer, {request.cudaStream});
        inArgs.define(kOfxImageEffectPropMetalCommandQueue, PropType::Pointer, {static_cast<void *>(nullptr)});
    }
    // action skips the instance lock for render, so a render may overlap other actions on the same
    // instance.
    return action(kOfxImageEffectActionRender, instance.handle(), &inArgs);
}

} // namespace testhost
