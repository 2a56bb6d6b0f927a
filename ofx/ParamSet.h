#pragma once

#include "ofx/OfxCore.h"
#include "ofx/Param.h"

#include <map>
#include <memory>
#include <string>

namespace OFX {

// The parameters of one effect instance, fetched by name. A parameter is
// fetched from the host once; the object lives as long as the set.
class ParamSet {
public:
    explicit ParamSet(OfxParamSetHandle handle) : handle_(handle) {}
    ParamSet(const ParamSet &) = delete;
    ParamSet &operator=(const ParamSet &) = delete;

    // Raise when the host has no parameter of that name and kind.
    DoubleParam *fetchDoubleParam(const std::string &name);
    BooleanParam *fetchBooleanParam(const std::string &name);
    ChoiceParam *fetchChoiceParam(const std::string &name);
    StringParam *fetchStringParam(const std::string &name);
    PushButtonParam *fetchPushButtonParam(const std::string &name);

protected:
    ~ParamSet() = default;

private:
    template <class ParamT>
    ParamT *fetch(const char *type, const std::string &name);

    OfxParamSetHandle handle_;
    std::map<std::string, std::unique_ptr<Param>> params_;
};

} // namespace OFX
