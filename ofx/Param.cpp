/*
 * Reads and writes parameter values through the host's parameter suite. Each getter
 * zero-initialises a value of the C type the host writes, passes its address to the variadic get
 * call, and turns a failing status into an exception. Setters pass the value itself. The suite is
 * looked up on every call, so a host that never supplied it makes each call raise HostInadequate
 * instead of dereferencing null.
 */
#include "ofx/Param.h"

#include "ofx/Exceptions.h"
#include "ofx/OfxParam.h"
#include "ofx/Suites.h"

namespace OFX {

namespace {

const OfxParameterSuiteV1 &suite()
{
    if (!Private::gParamSuite)
        throw Exception::HostInadequate(kOfxParameterSuite);
    return *Private::gParamSuite;
}

// The variadic getters take the address of the value in the C type the
// parameter kind uses.
template <typename CValue>
CValue valueOf(OfxParamHandle handle)
{
    CValue value{};
    throwSuiteStatusException(suite().paramGetValue(handle, &value));
    return value;
}

template <typename CValue>
CValue valueAt(OfxParamHandle handle, double time)
{
    CValue value{};
    throwSuiteStatusException(suite().paramGetValueAtTime(handle, time, &value));
    return value;
}

template <typename CValue>
void setValueOf(OfxParamHandle handle, CValue value)
{
    throwSuiteStatusException(suite().paramSetValue(handle, value));
}

// A null result from the host becomes an empty string; a non-null one is copied, so the result
// outlives the host's buffer.
std::string text(const char *value)
{
    return value ? std::string(value) : std::string();
}

} // namespace

void Param::setEnabled(bool enabled)
{
    props_.propSetInt(kOfxParamPropEnabled, enabled);
}

void Param::setIsSecret(bool secret)
{
    props_.propSetInt(kOfxParamPropSecret, secret);
}

double DoubleParam::getValueAtTime(double time) const
{
    return valueAt<double>(handle(), time);
}

void DoubleParam::setValue(double value)
{
    setValueOf(handle(), value);
}

bool BooleanParam::getValue() const
{
    return valueOf<int>(handle()) != 0;
}

bool BooleanParam::getValueAtTime(double time) const
{
    return valueAt<int>(handle(), time) != 0;
}

void BooleanParam::setValue(bool value)
{
    // The explicit int sends the bool through the ellipsis as 0 or 1, in the C type the host
    // reads.
    setValueOf<int>(handle(), value);
}

int ChoiceParam::getValueAtTime(double time) const
{
    return valueAt<int>(handle(), time);
}

void ChoiceParam::setValue(int index)
{
    setValueOf(handle(), index);
}

int ChoiceParam::getNOptions() const
{
    return getPropertySet().propGetDimension(kOfxParamPropChoiceOption);
}

int ChoiceParam::getDefault() const
{
    return getPropertySet().propGetInt(kOfxParamPropDefault);
}

std::string StringParam::getValue() const
{
    return text(valueOf<char *>(handle()));
}

void StringParam::setValue(const std::string &value)
{
    setValueOf(handle(), value.c_str());
}

} // namespace OFX
