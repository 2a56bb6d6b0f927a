/*
 * Builds each parameter's starting properties from its type, keeps its value either as one
 * constant or as time keys, and checks every value set against the kind its type holds.
 * HostParamSet owns one effect's parameters as unique pointers in a vector, so a HostParam's
 * address, and the handle made from it, stays fixed until remove drops it. define rejects a name
 * already in use, or a type outside the six known ones, before it creates anything; adopt appends
 * without either check. An instance's parameters come from the descriptor-copying constructor,
 * which starts the value at the first element of kOfxParamPropDefault.
 */
#include "tests/host/HostParam.h"

#include "tests/host/HostEffect.h"

#include "ofx/OfxParam.h"

#include <cfloat>
#include <stdexcept>

namespace testhost {

namespace {
using V = PropertyStore::Value;

// These six types are the only ones define accepts; any other type string makes define answer
// kOfxStatErrUnknown.
bool isKnownType(const std::string &type)
{
    for (const char *known : {kOfxParamTypeDouble, kOfxParamTypeBoolean, kOfxParamTypeChoice, kOfxParamTypeString,
                              kOfxParamTypeGroup, kOfxParamTypePushButton})
        if (type == known)
            return true;
    return false;
}

// Boolean and choice both hold an int, a choice holding its option index; groups and push buttons
// hold no value, so check answers kOfxStatErrValue for every value set on them.
std::optional<PropType> valueTypeOf(const std::string &type)
{
    if (type == kOfxParamTypeDouble)
        return PropType::Double;
    if (type == kOfxParamTypeBoolean || type == kOfxParamTypeChoice)
        return PropType::Int;
    if (type == kOfxParamTypeString)
        return PropType::String;
    return std::nullopt;
}

// The properties a parameter of the type starts with, at their OpenFX
// defaults.
void defineProperties(PropertyStore &p, const std::string &type, const std::string &name, bool filmLight)
{
    p.define(kOfxPropType, PropType::String, {std::string(kOfxTypeParameter)});
    p.define(kOfxPropName, PropType::String, {name});
    p.define(kOfxPropLabel, PropType::String, {name});
    p.define(kOfxPropShortLabel, PropType::String, {name});
    p.define(kOfxPropLongLabel, PropType::String, {name});
    p.define(kOfxParamPropType, PropType::String, {type});
    p.define(kOfxParamPropSecret, PropType::Int, {0});
    p.define(kOfxParamPropHint, PropType::String, {std::string()});
    p.define(kOfxParamPropScriptName, PropType::String, {name});
    p.define(kOfxParamPropParent, PropType::String, {std::string()});
    p.define(kOfxParamPropEnabled, PropType::Int, {1});
    if (filmLight)
        p.define(kFilmLightParamPropMainThreadAction, PropType::Int, {0});
    // Animation, persistence and evaluate-on-change are defined only for types with a value, so
    // groups and buttons never carry these properties.
    if (valueTypeOf(type)) {
        p.define(kOfxParamPropAnimates, PropType::Int, {1});
        p.define(kOfxParamPropPersistant, PropType::Int, {1});
        p.define(kOfxParamPropEvaluateOnChange, PropType::Int, {1});
    }
    if (type == kOfxParamTypeDouble) {
        p.define(kOfxParamPropDefault, PropType::Double, {0.0});
        p.define(kOfxParamPropMin, PropType::Double, {-DBL_MAX});
        p.define(kOfxParamPropMax, PropType::Double, {DBL_MAX});
        p.define(kOfxParamPropDisplayMin, PropType::Double, {-DBL_MAX});
        p.define(kOfxParamPropDisplayMax, PropType::Double, {DBL_MAX});
        p.define(kOfxParamPropIncrement, PropType::Double, {1.0});
        p.define(kOfxParamPropDoubleType, PropType::String, {std::string(kOfxParamDoubleTypePlain)});
    } else if (type == kOfxParamTypeBoolean) {
        p.define(kOfxParamPropDefault, PropType::Int, {0});
    } else if (type == kOfxParamTypeChoice) {
        p.define(kOfxParamPropDefault, PropType::Int, {0});
        // The options start empty, so every choice index fails check until the plug-in adds
        // options.
        p.define(kOfxParamPropChoiceOption, PropType::String, {}, true);
    } else if (type == kOfxParamTypeString) {
        p.define(kOfxParamPropDefault, PropType::String, {std::string()});
    } else if (type == kOfxParamTypeGroup) {
        p.define(kOfxParamPropGroupOpen, PropType::Int, {1});
    }
}
} // namespace

HostParam::HostParam(HostEffect &owner, std::string type, std::string name, bool filmLightExtensions)
    : owner_(&owner), type_(std::move(type)), name_(std::move(name)), valueType_(valueTypeOf(type_))
{
    defineProperties(props_, type_, name_, filmLightExtensions);
}

HostParam::HostParam(HostEffect &owner, const HostParam &descriptor)
    : owner_(&owner), type_(descriptor.type_), name_(descriptor.name_), props_(descriptor.props_),
      valueType_(descriptor.valueType_)
{
    // Groups and buttons leave value_ unset; the other types start at the first element of the
    // default as the descriptor last held it, and the copy starts with no keys.
    if (valueType_)
        value_ = props_.values(kOfxParamPropDefault).at(0);
}

const PropertyStore::Value &HostParam::valueAt(double time) const
{
    if (keys_.empty())
        return value_;
    // upper_bound finds the first key after time. With keys at 0 and 10, time 5 lands on 10 and
    // steps back to key 0; time -1 lands on the first key and, with nothing before it, takes that
    // key.
    auto after = keys_.upper_bound(time);
    return after == keys_.begin() ? after->second : std::prev(after)->second;
}

OfxStatus HostParam::check(const PropertyStore::Value &value) const
{
    // The variant's alternative index is read as a PropType, so this match holds only while Value
    // lists its alternatives in PropType order.
    if (!valueType_ || static_cast<PropType>(value.index()) != *valueType_)
        return kOfxStatErrValue;
    if (type_ == kOfxParamTypeChoice) {
        const int index = std::get<int>(value);
        // With three options, indices 0 to 2 pass, while 3 or -1 answer kOfxStatErrValue.
        if (index < 0 || index >= props_.size(kOfxParamPropChoiceOption))
            return kOfxStatErrValue;
    }
    return kOfxStatOK;
}

OfxStatus HostParam::setValue(PropertyStore::Value value)
{
    // A rejected value leaves both value_ and the keys untouched. Once keys exist, the value
    // becomes a key at the owner's currentTime and replaces any key already at that time.
    if (OfxStatus status = check(value); status != kOfxStatOK)
        return status;
    // An animated parameter takes the value as a key at the current time.
    if (keys_.empty())
        value_ = std::move(value);
    else
        keys_[owner_->currentTime] = std::move(value);
    return kOfxStatOK;
}

OfxStatus HostParam::setValueAtTime(double time, PropertyStore::Value value)
{
    if (OfxStatus status = check(value); status != kOfxStatOK)
        return status;
    // After the first key, valueAt no longer reads value_ and setValue writes keys as well; a key
    // at a time already keyed replaces the old one.
    keys_[time] = std::move(value);
    return kOfxStatOK;
}

OfxStatus HostParamSet::define(const std::string &type, const std::string &name, bool filmLightExtensions,
                               HostParam **out)
{
    // The name check comes first, so a duplicate name with an unknown type answers
    // kOfxStatErrExists; *out is not written on either failure.
    if (find(name))
        return kOfxStatErrExists;
    if (!isKnownType(type))
        return kOfxStatErrUnknown;
    params_.push_back(std::make_unique<HostParam>(*owner_, type, name, filmLightExtensions));
    *out = params_.back().get();
    return kOfxStatOK;
}

void HostParamSet::adopt(std::unique_ptr<HostParam> param)
{
    params_.push_back(std::move(param));
}

void HostParamSet::remove(const std::string &name)
{
    // Removes every parameter with this name, since adopt may have added duplicates; pointers and
    // handles to the removed parameters are no longer valid.
    std::erase_if(params_, [&](const auto &param) { return param->name() == name; });
}

HostParam *HostParamSet::find(const std::string &name) const
{
    // The search runs in definition order, so among duplicates added by adopt the first one is
    // found.
    for (const auto &param : params_)
        if (param->name() == name)
            return param.get();
    return nullptr;
}

HostParam &HostParamSet::at(const std::string &name) const
{
    if (HostParam *param = find(name))
        return *param;
    throw std::out_of_range("no parameter " + name);
}

} // namespace testhost
