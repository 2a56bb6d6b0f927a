/*
 * Declares the description-time parameter wrappers: a base holding the name and the host's
 * property set, and one subclass per parameter type that adds only the setters its type accepts.
 * Every setting is written straight to the property set, and no other state is kept. Copying is
 * deleted.
 */
#pragma once

#include "ofx/PropertySet.h"

#include <string>

namespace OFX {

// Declared ahead so setParent can take a group before the class is defined below.
class GroupParamDescriptor;

// A parameter as the plug-in describes it; the host owns the properties.
class ParamDescriptor {
public:
    ParamDescriptor(const std::string &name, OfxPropertySetHandle props) : name_(name), props_(props) {}
    virtual ~ParamDescriptor() = default;
    ParamDescriptor(const ParamDescriptor &) = delete;
    ParamDescriptor &operator=(const ParamDescriptor &) = delete;

    const std::string &getName() const { return name_; }
    // Only a non-const accessor exists, unlike Param, so descriptors are configured through
    // non-const references.
    PropertySet &getPropertySet() { return props_; }

    void setLabel(const std::string &label);
    void setLabels(const std::string &label, const std::string &shortLabel, const std::string &longLabel);
    void setScriptName(const std::string &scriptName);
    void setHint(const std::string &hint);
    void setParent(const GroupParamDescriptor &group);
    void setEnabled(bool enabled);
    void setIsSecret(bool secret);

private:
    std::string name_;
    PropertySet props_;
};

// Selects which of the two kOfxParamPropDoubleType strings setDoubleType writes.
enum DoubleTypeEnum {
    eDoubleTypePlain,
    eDoubleTypeScale,
};

class DoubleParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
    void setDefault(double value);
    void setRange(double min, double max);
    void setDisplayRange(double min, double max);
    void setIncrement(double increment);
    void setDoubleType(DoubleTypeEnum type);
};

class BooleanParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
    void setDefault(bool value);
};

class ChoiceParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
    void appendOption(const std::string &option);
    int getNOptions();
    void setDefault(int index);
};

class StringParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
    void setDefault(const std::string &value);
};

class PushButtonParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
};

class GroupParamDescriptor : public ParamDescriptor {
public:
    using ParamDescriptor::ParamDescriptor;
    void setOpen(bool open);
};

} // namespace OFX
