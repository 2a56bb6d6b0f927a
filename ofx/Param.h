/*
 * Declares the instance-side parameter wrappers: a base that holds the name, the host handle and a
 * property set, and one subclass per value kind. Each subclass's getters and setters go through
 * the parameter suite. Copying is deleted, so wrappers are passed by reference or pointer, and
 * subclasses reach the handle only through the protected accessor.
 */
#pragma once

#include "ofx/OfxCore.h"
#include "ofx/PropertySet.h"

#include <string>

namespace OFX {

// A parameter of an effect instance. Values are read at a time or at the
// host's current time; every failing host call raises.
class Param {
public:
    Param(const std::string &name, OfxParamHandle handle, OfxPropertySetHandle props)
        : name_(name), handle_(handle), props_(props)
    {
    }
    virtual ~Param() = default;
    Param(const Param &) = delete;
    Param &operator=(const Param &) = delete;

    const std::string &getName() const { return name_; }
    PropertySet &getPropertySet() { return props_; }
    const PropertySet &getPropertySet() const { return props_; }

    void setEnabled(bool enabled);
    void setIsSecret(bool secret);

protected:
    OfxParamHandle handle() const { return handle_; }

private:
    std::string name_;
    OfxParamHandle handle_;
    // Wraps the properties returned with the handle; setEnabled and setIsSecret write here.
    PropertySet props_;
};

class DoubleParam : public Param {
public:
    using Param::Param;
    double getValueAtTime(double time) const;
    void setValue(double value);
};

class BooleanParam : public Param {
public:
    using Param::Param;
    bool getValue() const;
    bool getValueAtTime(double time) const;
    void setValue(bool value);
};

class ChoiceParam : public Param {
public:
    using Param::Param;
    int getValueAtTime(double time) const;
    void setValue(int index);
    // Counts the option strings on the instance's properties; a valid value lies between 0 and
    // this count minus one.
    int getNOptions() const;
    int getDefault() const;
};

class StringParam : public Param {
public:
    using Param::Param;
    std::string getValue() const;
    void setValue(const std::string &value);
};

class PushButtonParam : public Param {
public:
    using Param::Param;
};

} // namespace OFX
