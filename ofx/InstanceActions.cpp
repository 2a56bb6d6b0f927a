/*
 * Routes the host's instance actions to ImageEffect objects. dispatchInstanceAction handles
 * describe-in-context with a temporary descriptor, creates and destroys instances through the
 * plug-in's factory, and stores each instance pointer in the effect's instance-data property.
 * Later instance actions read that pointer back and call the matching virtual, after unpacking the
 * argument property sets into the argument structs. An action this code does not handle returns
 * nullopt, leaving it to the caller.
 */
#include "ofx/InstanceActions.h"

#include "ofx/EffectHandle.h"
#include "ofx/ImageEffect.h"
#include "ofx/OfxParam.h"
#include "ofx/PropertySet.h"

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

namespace OFX {
namespace Private {

namespace {

OfxImageEffectHandle toEffectHandle(const void *handle)
{
    // The host passes the handle as an untyped const pointer; the cast restores the effect handle
    // type the suites take.
    return static_cast<OfxImageEffectHandle>(const_cast<void *>(handle));
}

// The instance the dispatch stored on the host's handle at creation; null
// when the handle carries none: a descriptor, a failed creation, or a host
// that reports the plug-in's own edits while the instance is being created.
ImageEffect *instanceOf(OfxImageEffectHandle handle)
{
    const PropertySet props(effectPropertySet(handle));
    // Reads back the pointer createInstance stored; ownership stays with the property.
    return static_cast<ImageEffect *>(props.propGetPointer(kOfxPropInstanceData, 0, false));
}

InstanceChangeReason changeReason(const PropertySet &inArgs)
{
    const std::string reason = inArgs.propGetString(kOfxPropChangeReason);
    if (reason == kOfxChangeUserEdited)
        return eChangeUserEdit;
    if (reason == kOfxChangePluginEdited)
        return eChangePluginEdit;
    if (reason == kOfxChangeTime)
        return eChangeTime;
    // An unrecognized reason raises, so the begin, end and changed actions fail rather than report
    // a wrong reason.
    throw std::invalid_argument("unknown change reason " + reason);
}

ContextEnum contextOf(const PropertySet &props)
{
    return mapContextStringToEnum(props.propGetString(kOfxImageEffectPropContext));
}

OfxStatus createInstance(OfxImageEffectHandle handle, PluginFactory &factory)
{
    PropertySet props(effectPropertySet(handle));
    // The unique_ptr holds the new instance until the property records it, so if propSetPointer
    // raises, the instance is deleted rather than lost.
    std::unique_ptr<ImageEffect> instance(factory.createInstance(handle, contextOf(props)));
    props.propSetPointer(kOfxPropInstanceData, instance.get());
    // From here the instance-data property owns the instance, and destroyInstance deletes it.
    instance.release();
    return kOfxStatOK;
}

OfxStatus destroyInstance(OfxImageEffectHandle handle)
{
    PropertySet props(effectPropertySet(handle));
    // delete on a null pointer does nothing; clearing the property afterwards makes instanceOf
    // find null instead of the freed object.
    delete static_cast<ImageEffect *>(props.propGetPointer(kOfxPropInstanceData));
    props.propSetPointer(kOfxPropInstanceData, nullptr);
    return kOfxStatOK;
}

OfxStatus instanceChanged(ImageEffect &effect, const PropertySet &inArgs)
{
    InstanceChangedArgs args;
    args.reason = changeReason(inArgs);
    args.time = inArgs.propGetDouble(kOfxPropTime);
    // Render scale is two doubles: x at index 0 and y at index 1.
    args.renderScale = {inArgs.propGetDouble(kOfxImageEffectPropRenderScale, 0),
                        inArgs.propGetDouble(kOfxImageEffectPropRenderScale, 1)};
    const std::string type = inArgs.propGetString(kOfxPropType);
    const std::string name = inArgs.propGetString(kOfxPropName);
    // Only parameter and clip changes reach the instance; any other type gets the default reply,
    // leaving the host to handle it.
    if (type == kOfxTypeParameter)
        effect.changedParam(args, name);
    else if (type == kOfxTypeClip)
        effect.changedClip(args, name);
    else
        return kOfxStatReplyDefault;
    return kOfxStatOK;
}

OfxStatus isIdentity(ImageEffect &effect, const PropertySet &inArgs, PropertySet &outArgs)
{
    IsIdentityArguments args;
    args.time = inArgs.propGetDouble(kOfxPropTime);
    Clip *clip = nullptr;
    // The identity time starts at the frame's own time, so an override that sets only the clip
    // reports that same time.
    double time = args.time;
    // A true answer with no clip still counts as not identity.
    if (!effect.isIdentity(args, clip, time) || !clip)
        return kOfxStatReplyDefault;
    outArgs.propSetString(kOfxPropName, clip->name());
    outArgs.propSetDouble(kOfxPropTime, time);
    return kOfxStatOK;
}

} // namespace

std::optional<OfxStatus> dispatchInstanceAction(const char *action, const void *handle,
                                                OfxPropertySetHandle inArgsHandle,
                                                OfxPropertySetHandle outArgsHandle, PluginFactory &factory)
{
    const OfxImageEffectHandle effectHandle = toEffectHandle(handle);
    const PropertySet inArgs(inArgsHandle);
    PropertySet outArgs(outArgsHandle);
    if (std::strcmp(action, kOfxImageEffectActionDescribeInContext) == 0) {
        // The descriptor is destroyed when this action returns, so the factory cannot keep using
        // it afterwards.
        ImageEffectDescriptor desc(effectHandle);
        factory.describeInContext(desc, contextOf(inArgs));
        return kOfxStatOK;
    }
    if (std::strcmp(action, kOfxActionCreateInstance) == 0)
        return createInstance(effectHandle, factory);
    if (std::strcmp(action, kOfxActionDestroyInstance) == 0)
        return destroyInstance(effectHandle);

    // This list gates the instance lookup: any other action returns nullopt before the effect's
    // property set is read.
    const bool instanceAction = std::strcmp(action, kOfxActionSyncPrivateData) == 0 ||
                                std::strcmp(action, kOfxActionInstanceChanged) == 0 ||
                                std::strcmp(action, kOfxActionBeginInstanceChanged) == 0 ||
                                std::strcmp(action, kOfxActionEndInstanceChanged) == 0 ||
                                std::strcmp(action, kOfxImageEffectActionIsIdentity) == 0;
    if (!instanceAction)
        return std::nullopt;
    ImageEffect *effect = instanceOf(effectHandle);
    // An instance action on a handle with no instance gets the default reply instead of a call
    // through null.
    if (!effect)
        return kOfxStatReplyDefault;
    if (std::strcmp(action, kOfxActionSyncPrivateData) == 0) {
        effect->syncPrivateData();
        return kOfxStatOK;
    }
    if (std::strcmp(action, kOfxActionInstanceChanged) == 0)
        return instanceChanged(*effect, inArgs);
    if (std::strcmp(action, kOfxActionBeginInstanceChanged) == 0) {
        effect->beginChanged(changeReason(inArgs));
        return kOfxStatOK;
    }
    if (std::strcmp(action, kOfxActionEndInstanceChanged) == 0) {
        effect->endChanged(changeReason(inArgs));
        return kOfxStatOK;
    }
    // Of the listed actions, only isIdentity remains at this point.
    return isIdentity(*effect, inArgs, outArgs);
}

} // namespace Private
} // namespace OFX
