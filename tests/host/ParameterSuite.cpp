/*
 * Implements the parameter suite over HostParamSet and HostParam. Definition is allowed only on
 * descriptors, handles and property sets are looked up by name, and the variadic value getters and
 * setters work on instances. The value calls pass their va_list to helpers that read or write one
 * argument according to the parameter's value type. Each successful set is queued in the owner's
 * pendingPluginEdits, and each read first calls the owner's beforeValueRead hook. Animation
 * entries other than the key count answer unsupported.
 */
#include "ofx/OfxParam.h"
#include "tests/host/HostEffect.h"
#include "tests/host/Suites.h"

#include <cstdarg>
#include <optional>

namespace testhost {

namespace {
using V = PropertyStore::Value;

// Only descriptors may define parameters; an instance owner answers bad handle. The owner's
// filmLightExtensions flag is passed to define.
OfxStatus paramDefine(OfxParamSetHandle set, const char *type, const char *name, OfxPropertySetHandle *props)
{
    if (!set || !type || !name)
        return kOfxStatErrBadHandle;
    HostParamSet &params = *HostParamSet::from(set);
    if (params.owner().isInstance)
        return kOfxStatErrBadHandle;
    HostParam *param = nullptr;
    // Any status other than OK from define is passed back unchanged, and props is then left
    // unwritten.
    if (OfxStatus status = params.define(type, name, params.owner().filmLightExtensions, &param); status != kOfxStatOK)
        return status;
    if (props)
        *props = param->props().handle();
    return kOfxStatOK;
}

OfxStatus paramGetHandle(OfxParamSetHandle set, const char *name, OfxParamHandle *param, OfxPropertySetHandle *props)
{
    if (!set || !name || !param)
        return kOfxStatErrBadHandle;
    // An unknown name answers kOfxStatErrUnknown and leaves param unwritten.
    HostParam *found = HostParamSet::from(set)->find(name);
    if (!found)
        return kOfxStatErrUnknown;
    *param = found->handle();
    if (props)
        *props = found->props().handle();
    return kOfxStatOK;
}

OfxStatus paramSetGetPropertySet(OfxParamSetHandle set, OfxPropertySetHandle *props)
{
    if (!set || !props)
        return kOfxStatErrBadHandle;
    *props = HostParamSet::from(set)->props().handle();
    return kOfxStatOK;
}

OfxStatus paramGetPropertySet(OfxParamHandle param, OfxPropertySetHandle *props)
{
    if (!param || !props)
        return kOfxStatErrBadHandle;
    *props = HostParam::from(param)->props().handle();
    return kOfxStatOK;
}

// Writes a value through the pointer the variadic getter was given.
OfxStatus writeValue(const HostParam &param, double time, va_list args)
{
    const V &value = param.valueAt(time);
    // Only parameters whose valueType is set get here through valueParam. The type read with
    // va_arg must match the pointer type the plug-in passed for that value type.
    switch (*param.valueType()) {
    case PropType::Double:
        if (double *out = va_arg(args, double *)) {
            *out = std::get<double>(value);
            return kOfxStatOK;
        }
        break;
    case PropType::Int:
        if (int *out = va_arg(args, int *)) {
            *out = std::get<int>(value);
            return kOfxStatOK;
        }
        break;
    case PropType::String:
        // Valid until the value changes, as hosts hand out their own storage.
        if (char **out = va_arg(args, char **)) {
            *out = const_cast<char *>(std::get<std::string>(value).c_str());
            return kOfxStatOK;
        }
        break;
    case PropType::Pointer:
        break;
    }
    // A null output pointer and a Pointer-typed parameter both end here as bad handle.
    return kOfxStatErrBadHandle;
}

// Reads exactly one argument, of the parameter's value type: a double for Double, an int for Int,
// a C string for String. A null C string becomes an empty string.
V readValue(const HostParam &param, va_list args)
{
    switch (*param.valueType()) {
    case PropType::Double: return va_arg(args, double);
    case PropType::Int: return va_arg(args, int);
    case PropType::String: {
        const char *text = va_arg(args, const char *);
        return std::string(text ? text : "");
    }
    case PropType::Pointer: break;
    }
    // A Pointer-typed parameter yields a null void* value, which the setter receives like any
    // other value.
    return nullptr;
}

HostParam *valueParam(OfxParamHandle handle)
{
    if (!handle)
        return nullptr;
    HostParam *param = HostParam::from(handle);
    // Refuses parameters with no value type and parameters owned by a descriptor, so value calls
    // work only on instances.
    return param->valueType() && param->owner().isInstance ? param : nullptr;
}

// Without a time the host's current time applies.
OfxStatus getValueAt(OfxParamHandle handle, std::optional<double> time, va_list args)
{
    const HostParam *param = valueParam(handle);
    if (!param)
        return kOfxStatErrBadHandle;
    // The hook is called with the parameter's name before the value is taken, so a test can
    // observe each read.
    if (param->owner().beforeValueRead)
        param->owner().beforeValueRead(param->name());
    // For example, with currentTime 12 and no time given, the value at time 12 is written out.
    return writeValue(*param, time.value_or(param->owner().currentTime), args);
}

// A value the plug-in set is told back to it as a plug-in edit.
OfxStatus setValueAt(OfxParamHandle handle, std::optional<double> time, va_list args)
{
    HostParam *param = valueParam(handle);
    if (!param)
        return kOfxStatErrBadHandle;
    V value = readValue(*param, args);
    // With a time the value is set at that time; without one, setValue is used. Only an OK status
    // queues an edit.
    const OfxStatus status = time ? param->setValueAtTime(*time, std::move(value)) : param->setValue(std::move(value));
    if (status == kOfxStatOK)
        param->owner().pendingPluginEdits.push_back(
            {param->name(), kOfxChangePluginEdited, time.value_or(param->owner().currentTime)});
    return status;
}

OfxStatus paramGetValue(OfxParamHandle handle, ...)
{
    va_list args;
    // The va_list is started here and handed down once; the helper reads exactly one value
    // argument from it.
    va_start(args, handle);
    const OfxStatus status = getValueAt(handle, std::nullopt, args);
    va_end(args);
    return status;
}

OfxStatus paramGetValueAtTime(OfxParamHandle handle, OfxTime time, ...)
{
    va_list args;
    va_start(args, time);
    const OfxStatus status = getValueAt(handle, time, args);
    va_end(args);
    return status;
}

OfxStatus paramSetValue(OfxParamHandle handle, ...)
{
    va_list args;
    va_start(args, handle);
    const OfxStatus status = setValueAt(handle, std::nullopt, args);
    va_end(args);
    return status;
}

OfxStatus paramSetValueAtTime(OfxParamHandle handle, OfxTime time, ...)
{
    va_list args;
    va_start(args, time);
    const OfxStatus status = setValueAt(handle, time, args);
    va_end(args);
    return status;
}

// A null count answers bad handle, just like an invalid parameter.
OfxStatus paramGetNumKeys(OfxParamHandle handle, unsigned int *count)
{
    const HostParam *param = valueParam(handle);
    if (!param || !count)
        return kOfxStatErrBadHandle;
    *count = static_cast<unsigned int>(param->keyCount());
    return kOfxStatOK;
}

// Entries this host does not offer answer as a host without the feature.
template <typename... Args>
OfxStatus unsupported(Args...)
{
    return kOfxStatErrUnsupported;
}

// The variadic slots need functions of their own, because a template parameter pack produces a
// fixed-argument function, not a C variadic one.
OfxStatus unsupportedDerivative(OfxParamHandle, OfxTime, ...)
{
    return kOfxStatErrUnsupported;
}

OfxStatus unsupportedIntegral(OfxParamHandle, OfxTime, OfxTime, ...)
{
    return kOfxStatErrUnsupported;
}

} // namespace

// The entries must follow the struct's field order, since aggregate initialisation fills the
// fields by position.
const OfxParameterSuiteV1 &parameterSuite()
{
    static const OfxParameterSuiteV1 suite{
        paramDefine,
        paramGetHandle,
        paramSetGetPropertySet,
        paramGetPropertySet,
        paramGetValue,
        paramGetValueAtTime,
        unsupportedDerivative,
        unsupportedIntegral,
        paramSetValue,
        paramSetValueAtTime,
        paramGetNumKeys,
        unsupported<OfxParamHandle, unsigned int, OfxTime *>,
        unsupported<OfxParamHandle, OfxTime, int, int *>,
        unsupported<OfxParamHandle, OfxTime>,
        unsupported<OfxParamHandle>,
        unsupported<OfxParamHandle, OfxParamHandle, OfxTime, const OfxRangeD *>,
        unsupported<OfxParamSetHandle, const char *>,
        unsupported<OfxParamSetHandle>,
    };
    return suite;
}

} // namespace testhost
