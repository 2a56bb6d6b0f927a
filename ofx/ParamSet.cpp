/*
 * Fetches an effect instance's parameters from the host by name and caches each one as a typed
 * object in params_, so a later fetch of the same name returns the same pointer. Every typed fetch
 * method passes its OFX type string to one template. The template checks the cache first, then
 * asks the parameter suite for the handle, and compares the host's reported type with the expected
 * one before storing the object.
 */
#include "ofx/ParamSet.h"

#include "ofx/Exceptions.h"
#include "ofx/OfxParam.h"
#include "ofx/Suites.h"

#include <stdexcept>

namespace OFX {

template <class ParamT>
ParamT *ParamSet::fetch(const char *type, const std::string &name)
{
    // A cached name must be fetched again as the same C++ type. For example, asking for a cached
    // DoubleParam as a BooleanParam makes the dynamic_cast fail and raises invalid_argument.
    if (auto found = params_.find(name); found != params_.end()) {
        if (auto *param = dynamic_cast<ParamT *>(found->second.get()))
            return param;
        throw std::invalid_argument("parameter " + name + " was fetched as another kind");
    }
    OfxParamHandle handle = nullptr;
    OfxPropertySetHandle props = nullptr;
    // A failing status from paramGetHandle raises here, before anything is built or cached.
    throwSuiteStatusException(Private::gParamSuite->paramGetHandle(handle_, name.c_str(), &handle, &props));
    auto param = std::make_unique<ParamT>(name, handle, props);
    // The type check runs before caching, so a mismatched parameter dies with its unique_ptr and
    // the next fetch asks the host again.
    if (param->getPropertySet().propGetString(kOfxParamPropType) != type)
        throw std::invalid_argument("parameter " + name + " is not of type " + type);
    ParamT *result = param.get();
    params_.emplace(name, std::move(param));
    return result;
}

DoubleParam *ParamSet::fetchDoubleParam(const std::string &name)
{
    return fetch<DoubleParam>(kOfxParamTypeDouble, name);
}

BooleanParam *ParamSet::fetchBooleanParam(const std::string &name)
{
    return fetch<BooleanParam>(kOfxParamTypeBoolean, name);
}

ChoiceParam *ParamSet::fetchChoiceParam(const std::string &name)
{
    return fetch<ChoiceParam>(kOfxParamTypeChoice, name);
}

StringParam *ParamSet::fetchStringParam(const std::string &name)
{
    return fetch<StringParam>(kOfxParamTypeString, name);
}

PushButtonParam *ParamSet::fetchPushButtonParam(const std::string &name)
{
    return fetch<PushButtonParam>(kOfxParamTypePushButton, name);
}

} // namespace OFX
