#pragma once

#include "tests/host/PropertyStore.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testhost {

struct HostEffect;

// One parameter with its properties and its value over time. Without keys
// the value is the same at every time; with keys a time takes the value of
// the last key at or before it (the first key before them all), so the host
// holds values between keys instead of interpolating them.
class HostParam {
public:
    HostParam(HostEffect &owner, std::string type, std::string name, bool filmLightExtensions);
    // The same parameter in another effect, its value at the default.
    HostParam(HostEffect &owner, const HostParam &descriptor);

    HostEffect &owner() const { return *owner_; }
    const std::string &type() const { return type_; }
    const std::string &name() const { return name_; }
    PropertyStore &props() { return props_; }
    const PropertyStore &props() const { return props_; }

    // The kind of value the parameter holds; empty for groups and buttons.
    std::optional<PropType> valueType() const { return valueType_; }
    const PropertyStore::Value &valueAt(double time) const;
    // Answers kOfxStatErrValue for a value of another kind or a choice
    // index outside the options.
    OfxStatus setValue(PropertyStore::Value value);
    OfxStatus setValueAtTime(double time, PropertyStore::Value value);
    std::size_t keyCount() const { return keys_.size(); }

    OfxParamHandle handle() { return reinterpret_cast<OfxParamHandle>(this); }
    static HostParam *from(OfxParamHandle handle) { return reinterpret_cast<HostParam *>(handle); }

private:
    OfxStatus check(const PropertyStore::Value &value) const;

    HostEffect *owner_;
    std::string type_;
    std::string name_;
    PropertyStore props_;
    std::optional<PropType> valueType_;
    PropertyStore::Value value_;
    std::map<double, PropertyStore::Value> keys_;
};

// The parameters of one effect, in definition order.
class HostParamSet {
public:
    explicit HostParamSet(HostEffect &owner) : owner_(&owner) {}

    HostEffect &owner() const { return *owner_; }
    PropertyStore &props() { return props_; }
    const std::vector<std::unique_ptr<HostParam>> &params() const { return params_; }

    // kOfxStatErrExists for a name in use, kOfxStatErrUnknown for a type this
    // host does not offer.
    OfxStatus define(const std::string &type, const std::string &name, bool filmLightExtensions, HostParam **out);
    void adopt(std::unique_ptr<HostParam> param);
    // Plays a host that lost a parameter.
    void remove(const std::string &name);
    HostParam *find(const std::string &name) const;
    // Test-side access; throws std::out_of_range when absent.
    HostParam &at(const std::string &name) const;

    OfxParamSetHandle handle() { return reinterpret_cast<OfxParamSetHandle>(this); }
    static HostParamSet *from(OfxParamSetHandle handle) { return reinterpret_cast<HostParamSet *>(handle); }

private:
    HostEffect *owner_;
    PropertyStore props_;
    std::vector<std::unique_ptr<HostParam>> params_;
};

} // namespace testhost
