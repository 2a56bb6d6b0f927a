/*
 * Writes a parameter's description into the property set the descriptor was built with. The base
 * setters fill the label, script name, hint, parent and flags. Each subclass sets typed keys such
 * as the default, range or options on the same set, so the values must match the parameter's type.
 * Booleans are stored as int properties holding 0 or 1.
 */
#include "ofx/ParamDescriptor.h"

#include "ofx/OfxParam.h"

namespace OFX {

void ParamDescriptor::setLabel(const std::string &label)
{
    props_.propSetString(kOfxPropLabel, label);
}

void ParamDescriptor::setLabels(const std::string &label, const std::string &shortLabel,
                                const std::string &longLabel)
{
    props_.propSetString(kOfxPropLabel, label);
    // The short and long labels, like the script name and hint, use the four-argument form with
    // index 0 and false, while the main label uses the defaults.
    props_.propSetString(kOfxPropShortLabel, shortLabel, 0, false);
    props_.propSetString(kOfxPropLongLabel, longLabel, 0, false);
}

void ParamDescriptor::setScriptName(const std::string &scriptName)
{
    props_.propSetString(kOfxParamPropScriptName, scriptName, 0, false);
}

void ParamDescriptor::setHint(const std::string &hint)
{
    props_.propSetString(kOfxParamPropHint, hint, 0, false);
}

void ParamDescriptor::setParent(const GroupParamDescriptor &group)
{
    // The parent is recorded only as the group's name string, taken from the group descriptor.
    props_.propSetString(kOfxParamPropParent, group.getName());
}

void ParamDescriptor::setEnabled(bool enabled)
{
    props_.propSetInt(kOfxParamPropEnabled, enabled);
}

void ParamDescriptor::setIsSecret(bool secret)
{
    props_.propSetInt(kOfxParamPropSecret, secret);
}

void DoubleParamDescriptor::setDefault(double value)
{
    getPropertySet().propSetDouble(kOfxParamPropDefault, value);
}

void DoubleParamDescriptor::setRange(double min, double max)
{
    getPropertySet().propSetDouble(kOfxParamPropMin, min);
    getPropertySet().propSetDouble(kOfxParamPropMax, max);
}

void DoubleParamDescriptor::setDisplayRange(double min, double max)
{
    getPropertySet().propSetDouble(kOfxParamPropDisplayMin, min);
    getPropertySet().propSetDouble(kOfxParamPropDisplayMax, max);
}

void DoubleParamDescriptor::setIncrement(double increment)
{
    getPropertySet().propSetDouble(kOfxParamPropIncrement, increment);
}

void DoubleParamDescriptor::setDoubleType(DoubleTypeEnum type)
{
    // Any value other than eDoubleTypeScale is written as plain.
    getPropertySet().propSetString(kOfxParamPropDoubleType,
                                   type == eDoubleTypeScale ? kOfxParamDoubleTypeScale : kOfxParamDoubleTypePlain);
}

void BooleanParamDescriptor::setDefault(bool value)
{
    getPropertySet().propSetInt(kOfxParamPropDefault, value);
}

void ChoiceParamDescriptor::appendOption(const std::string &option)
{
    // Options and getNOptions share kOfxParamPropChoiceOption, and setDefault takes an index into
    // that list, so with three options the default is 0, 1 or 2.
    getPropertySet().propAppendString(kOfxParamPropChoiceOption, option);
}

int ChoiceParamDescriptor::getNOptions()
{
    return getPropertySet().propGetDimension(kOfxParamPropChoiceOption);
}

void ChoiceParamDescriptor::setDefault(int index)
{
    getPropertySet().propSetInt(kOfxParamPropDefault, index);
}

void StringParamDescriptor::setDefault(const std::string &value)
{
    getPropertySet().propSetString(kOfxParamPropDefault, value);
}

void GroupParamDescriptor::setOpen(bool open)
{
    getPropertySet().propSetInt(kOfxParamPropGroupOpen, open);
}

} // namespace OFX
