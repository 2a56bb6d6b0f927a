/*
 * Implements typed reads and writes on one host property set through the property suite fetched at
 * load. Every call goes first through suite(), which raises HostInadequate when no property suite
 * is known, even with throwOnFailure false. It then goes through check(), which turns a failing
 * status into an exception. Getters test the status again themselves, so a swallowed failure never
 * returns the untouched output variable as if it were real.
 */
#include "ofx/PropertySet.h"

#include "ofx/Exceptions.h"
#include "ofx/Log.h"
#include "ofx/Suites.h"

namespace OFX {

namespace {

// Turns a property call's status into the layer's exceptions.
void check(OfxStatus status, const char *property, bool throwOnFailure)
{
    // With throwOnFailure false, a failure returns here silently and is not even logged.
    if (status == kOfxStatOK || !throwOnFailure)
        return;
    Log::error(true, "property call on %s failed with %d", property, status);
    // kOfxStatErrUnknown is singled out as a property the host does not know; every other failing
    // status is passed to throwSuiteStatusException.
    if (status == kOfxStatErrUnknown)
        throw Exception::PropertyUnknownToHost(property);
    throwSuiteStatusException(status);
}

const OfxPropertySuiteV1 &suite()
{
    if (!Private::gPropSuite)
        throw Exception::HostInadequate(kOfxPropertySuite);
    return *Private::gPropSuite;
}

} // namespace

void PropertySet::propSetString(const char *property, const std::string &value, int index, bool throwOnFailure)
{
    check(suite().propSetString(handle_, property, index, value.c_str()), property, throwOnFailure);
}

void PropertySet::propSetInt(const char *property, int value, int index, bool throwOnFailure)
{
    check(suite().propSetInt(handle_, property, index, value), property, throwOnFailure);
}

void PropertySet::propSetDouble(const char *property, double value, int index, bool throwOnFailure)
{
    check(suite().propSetDouble(handle_, property, index, value), property, throwOnFailure);
}

void PropertySet::propSetPointer(const char *property, void *value, int index, bool throwOnFailure)
{
    check(suite().propSetPointer(handle_, property, index, value), property, throwOnFailure);
}

void PropertySet::propAppendString(const char *property, const std::string &value)
{
    // The current dimension is the index one past the last value. With 2 values the new one is
    // written at index 2. A failing dimension query raises, because the default throwOnFailure is
    // used.
    propSetString(property, value, propGetDimension(property));
}

std::string PropertySet::propGetString(const char *property, int index, bool throwOnFailure) const
{
    char *value = nullptr;
    const OfxStatus status = suite().propGetString(handle_, property, index, &value);
    check(status, property, throwOnFailure);
    // A null string pointer returned alongside kOfxStatOK also gives an empty string.
    return status == kOfxStatOK && value ? std::string(value) : std::string();
}

int PropertySet::propGetInt(const char *property, int index, bool throwOnFailure) const
{
    int value = 0;
    const OfxStatus status = suite().propGetInt(handle_, property, index, &value);
    check(status, property, throwOnFailure);
    return status == kOfxStatOK ? value : 0;
}

double PropertySet::propGetDouble(const char *property, int index, bool throwOnFailure) const
{
    double value = 0;
    const OfxStatus status = suite().propGetDouble(handle_, property, index, &value);
    check(status, property, throwOnFailure);
    return status == kOfxStatOK ? value : 0.0;
}

void *PropertySet::propGetPointer(const char *property, int index, bool throwOnFailure) const
{
    void *value = nullptr;
    const OfxStatus status = suite().propGetPointer(handle_, property, index, &value);
    check(status, property, throwOnFailure);
    return status == kOfxStatOK ? value : nullptr;
}

int PropertySet::propGetDimension(const char *property, bool throwOnFailure) const
{
    int count = 0;
    const OfxStatus status = suite().propGetDimension(handle_, property, &count);
    check(status, property, throwOnFailure);
    return status == kOfxStatOK ? count : 0;
}

} // namespace OFX
