/*
 * Routes each OpenFX action from the host to the plugin factory. Load fetches the suites and reads
 * the host description before the factory loads, and unload undoes that in reverse. Describe wraps
 * the handle in a descriptor, and other actions go to the instance dispatcher. mainEntry turns
 * known exceptions into OpenFX statuses so that none leaves its noexcept boundary.
 */
#include "ofx/Exceptions.h"
#include "ofx/HostDescription.h"
#include "ofx/InstanceActions.h"
#include "ofx/Log.h"
#include "ofx/PluginFactory.h"
#include "ofx/Suites.h"

#include <cstring>
#include <new>

namespace OFX {
namespace Private {

namespace {

OfxStatus dispatch(const char *action, const void *handle, OfxPropertySetHandle inArgs,
                   OfxPropertySetHandle outArgs, PluginFactory &factory)
{
    if (std::strcmp(action, kOfxActionLoad) == 0) {
        fetchSuites();
        readHostDescription();
        factory.load();
        return kOfxStatOK;
    }
    // The factory unloads before the host description is forgotten, the reverse of the load order.
    if (std::strcmp(action, kOfxActionUnload) == 0) {
        factory.unload();
        forgetHostDescription();
        return kOfxStatOK;
    }
    if (std::strcmp(action, kOfxActionDescribe) == 0) {
        ImageEffectDescriptor desc(static_cast<OfxImageEffectHandle>(const_cast<void *>(handle)));
        factory.describe(desc);
        return kOfxStatOK;
    }
    // An empty optional means the action is not an instance action, so the host gets
    // kOfxStatReplyDefault.
    if (const auto status = dispatchInstanceAction(action, handle, inArgs, outArgs, factory))
        return *status;
    return kOfxStatReplyDefault;
}

} // namespace

OfxStatus mainEntry(const char *action, const void *handle, OfxPropertySetHandle inArgs,
                    OfxPropertySetHandle outArgs, PluginFactory &factory) noexcept
{
    // A null action is rejected before it reaches strcmp or the log.
    if (!action)
        return kOfxStatErrBadHandle;
    Log::print("action %s", action);
    try {
        return dispatch(action, handle, inArgs, outArgs, factory);
    } catch (const Exception::Suite &e) {
        Log::error(true, "%s failed with status %d", action, e.status());
        return e.status();
    } catch (const Exception::PropertyUnknownToHost &e) {
        Log::error(true, "%s: host lacks property %s", action, e.what());
        return kOfxStatErrMissingHostFeature;
    } catch (const Exception::HostInadequate &e) {
        Log::error(true, "%s: host lacks %s", action, e.what());
        return kOfxStatErrMissingHostFeature;
    } catch (const std::bad_alloc &) {
        return kOfxStatErrMemory;
    } catch (...) {
        return kOfxStatFailed;
    }
}

} // namespace Private
} // namespace OFX
