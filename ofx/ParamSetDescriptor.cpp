/*
 * Defines parameters on the host's descriptor set through the parameter suite. Each typed define
 * method passes its OFX type string to one template. The template keeps the new descriptor object
 * in params_ and hands out a raw pointer to it.
 */
#include "ofx/ParamSetDescriptor.h"

#include "ofx/Exceptions.h"
#include "ofx/OfxParam.h"
#include "ofx/Suites.h"

namespace OFX {

template <class DescriptorT>
DescriptorT *ParamSetDescriptor::define(const char *type, const std::string &name)
{
    OfxPropertySetHandle props = nullptr;
    // A failing host status raises before any descriptor is built, so params_ only ever holds
    // parameters the host accepted. params_ is a plain vector and checks no names, so any handling
    // of a repeated name rests on the host's status.
    throwSuiteStatusException(Private::gParamSuite->paramDefine(handle_, type, name.c_str(), &props));
    auto descriptor = std::make_unique<DescriptorT>(name, props);
    DescriptorT *result = descriptor.get();
    // The descriptor is owned by params_ once it is moved in, which is why the raw pointer was
    // taken first.
    params_.push_back(std::move(descriptor));
    return result;
}

DoubleParamDescriptor *ParamSetDescriptor::defineDoubleParam(const std::string &name)
{
    return define<DoubleParamDescriptor>(kOfxParamTypeDouble, name);
}

BooleanParamDescriptor *ParamSetDescriptor::defineBooleanParam(const std::string &name)
{
    return define<BooleanParamDescriptor>(kOfxParamTypeBoolean, name);
}

ChoiceParamDescriptor *ParamSetDescriptor::defineChoiceParam(const std::string &name)
{
    return define<ChoiceParamDescriptor>(kOfxParamTypeChoice, name);
}

StringParamDescriptor *ParamSetDescriptor::defineStringParam(const std::string &name)
{
    return define<StringParamDescriptor>(kOfxParamTypeString, name);
}

PushButtonParamDescriptor *ParamSetDescriptor::definePushButtonParam(const std::string &name)
{
    return define<PushButtonParamDescriptor>(kOfxParamTypePushButton, name);
}

GroupParamDescriptor *ParamSetDescriptor::defineGroupParam(const std::string &name)
{
    return define<GroupParamDescriptor>(kOfxParamTypeGroup, name);
}

} // namespace OFX
