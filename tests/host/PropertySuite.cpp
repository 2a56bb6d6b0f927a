/*
 * Implements the property suite over PropertyStore, reinterpreting each handle as a store. The
 * single and array setters and getters go through the setOne and getOne templates, which check the
 * handles and convert between C arguments and the store's variant. Array calls work index by index
 * from 0 and stop at the first failing status, so indices before the failure keep their new
 * values. reset and dimension go straight to the store.
 */
#include "tests/host/PropertyStore.h"
#include "tests/host/Suites.h"

#include <string>

namespace testhost {

namespace {

PropertyStore *store(OfxPropertySetHandle handle)
{
    return PropertyStore::from(handle);
}

// value is wrapped as the Value alternative of T: void*, std::string, double or int.
template <typename T>
OfxStatus setOne(OfxPropertySetHandle handle, const char *name, int index, T value)
{
    if (!handle)
        return kOfxStatErrBadHandle;
    return store(handle)->set(name, index, PropertyStore::Value(std::move(value)));
}

// A count of zero or less does nothing and answers OK; a null array is refused only when count is
// positive. For example, count 3 on a fixed property of dimension 2 writes indices 0 and 1, then
// answers bad index. On a variable property, setting in order from 0 grows it one value at a time.
template <typename T, typename In>
OfxStatus setMany(OfxPropertySetHandle handle, const char *name, int count, const In *values)
{
    if (!handle || (count > 0 && !values))
        return kOfxStatErrBadHandle;
    for (int i = 0; i < count; ++i)
        if (OfxStatus status = setOne(handle, name, i, T(values[i])); status != kOfxStatOK)
            return status;
    return kOfxStatOK;
}

// The expected type is passed on because the store checks it before handing the value back.
template <typename T, typename Out>
OfxStatus getOne(OfxPropertySetHandle handle, const char *name, int index, PropType type, Out *out)
{
    if (!handle || !out)
        return kOfxStatErrBadHandle;
    PropertyStore::Value *value = nullptr;
    if (OfxStatus status = store(handle)->get(name, index, type, &value); status != kOfxStatOK)
        return status;
    // Strings are handed out as a pointer into the store's own string, valid until that value
    // changes.
    if constexpr (std::is_same_v<T, std::string>)
        *out = std::get<std::string>(*value).data();
    else
        *out = std::get<T>(*value);
    return kOfxStatOK;
}

template <typename T, typename Out>
OfxStatus getMany(OfxPropertySetHandle handle, const char *name, int count, PropType type, Out *out)
{
    if (!handle || (count > 0 && !out))
        return kOfxStatErrBadHandle;
    for (int i = 0; i < count; ++i)
        if (OfxStatus status = getOne<T>(handle, name, i, type, &out[i]); status != kOfxStatOK)
            return status;
    return kOfxStatOK;
}

OfxStatus propSetPointer(OfxPropertySetHandle h, const char *n, int i, void *v) { return setOne(h, n, i, v); }
// A null string is refused as a value error rather than stored as an empty string.
OfxStatus propSetString(OfxPropertySetHandle h, const char *n, int i, const char *v)
{
    return v ? setOne(h, n, i, std::string(v)) : kOfxStatErrValue;
}
OfxStatus propSetDouble(OfxPropertySetHandle h, const char *n, int i, double v) { return setOne(h, n, i, v); }
OfxStatus propSetInt(OfxPropertySetHandle h, const char *n, int i, int v) { return setOne(h, n, i, v); }
OfxStatus propSetPointerN(OfxPropertySetHandle h, const char *n, int c, void *const *v)
{
    return setMany<void *>(h, n, c, v);
}
// Every entry is checked before any is set, so a null entry changes nothing. A null array with a
// positive count falls through to setMany, which refuses it as bad handle.
OfxStatus propSetStringN(OfxPropertySetHandle h, const char *n, int c, const char *const *v)
{
    for (int i = 0; v && i < c; ++i)
        if (!v[i])
            return kOfxStatErrValue;
    return setMany<std::string>(h, n, c, v);
}
OfxStatus propSetDoubleN(OfxPropertySetHandle h, const char *n, int c, const double *v)
{
    return setMany<double>(h, n, c, v);
}
OfxStatus propSetIntN(OfxPropertySetHandle h, const char *n, int c, const int *v) { return setMany<int>(h, n, c, v); }
OfxStatus propGetPointer(OfxPropertySetHandle h, const char *n, int i, void **v)
{
    return getOne<void *>(h, n, i, PropType::Pointer, v);
}
OfxStatus propGetString(OfxPropertySetHandle h, const char *n, int i, char **v)
{
    return getOne<std::string>(h, n, i, PropType::String, v);
}
OfxStatus propGetDouble(OfxPropertySetHandle h, const char *n, int i, double *v)
{
    return getOne<double>(h, n, i, PropType::Double, v);
}
OfxStatus propGetInt(OfxPropertySetHandle h, const char *n, int i, int *v)
{
    return getOne<int>(h, n, i, PropType::Int, v);
}
OfxStatus propGetPointerN(OfxPropertySetHandle h, const char *n, int c, void **v)
{
    return getMany<void *>(h, n, c, PropType::Pointer, v);
}
OfxStatus propGetStringN(OfxPropertySetHandle h, const char *n, int c, char **v)
{
    return getMany<std::string>(h, n, c, PropType::String, v);
}
OfxStatus propGetDoubleN(OfxPropertySetHandle h, const char *n, int c, double *v)
{
    return getMany<double>(h, n, c, PropType::Double, v);
}
OfxStatus propGetIntN(OfxPropertySetHandle h, const char *n, int c, int *v)
{
    return getMany<int>(h, n, c, PropType::Int, v);
}
OfxStatus propReset(OfxPropertySetHandle h, const char *n)
{
    return h ? store(h)->reset(n) : kOfxStatErrBadHandle;
}
OfxStatus propGetDimension(OfxPropertySetHandle h, const char *n, int *c)
{
    return h && c ? store(h)->dimension(n, c) : kOfxStatErrBadHandle;
}

} // namespace

const OfxPropertySuiteV1 &propertySuite()
{
    // Entries are placed by position, so their order must match the order of the suite struct's
    // fields.
    static const OfxPropertySuiteV1 suite{
        propSetPointer, propSetString,  propSetDouble,   propSetInt,      propSetPointerN, propSetStringN,
        propSetDoubleN, propSetIntN,    propGetPointer,  propGetString,   propGetDouble,   propGetInt,
        propGetPointerN, propGetStringN, propGetDoubleN, propGetIntN,     propReset,       propGetDimension,
    };
    return suite;
}

} // namespace testhost
