/*
 * Declares the owner of one descriptor's parameter definitions: it wraps the host's parameter set
 * handle and stores every descriptor it creates.
 */
#pragma once

#include "ofx/OfxCore.h"
#include "ofx/ParamDescriptor.h"

#include <memory>
#include <string>
#include <vector>

namespace OFX {

// Defines the parameters of one effect descriptor. The descriptors it hands
// out live as long as it does.
class ParamSetDescriptor {
public:
    explicit ParamSetDescriptor(OfxParamSetHandle handle) : handle_(handle) {}
    // Copying is deleted because params_ holds unique_ptrs, and the pointers handed out must keep
    // a single owner.
    ParamSetDescriptor(const ParamSetDescriptor &) = delete;
    ParamSetDescriptor &operator=(const ParamSetDescriptor &) = delete;

    DoubleParamDescriptor *defineDoubleParam(const std::string &name);
    BooleanParamDescriptor *defineBooleanParam(const std::string &name);
    ChoiceParamDescriptor *defineChoiceParam(const std::string &name);
    StringParamDescriptor *defineStringParam(const std::string &name);
    PushButtonParamDescriptor *definePushButtonParam(const std::string &name);
    GroupParamDescriptor *defineGroupParam(const std::string &name);

protected:
    // A protected destructor means outside code cannot destroy the set directly; only a derived
    // object's destruction ends it.
    ~ParamSetDescriptor() = default;

private:
    template <class DescriptorT>
    DescriptorT *define(const char *type, const std::string &name);

    OfxParamSetHandle handle_;
    // Descriptors of every kind are kept through their ParamDescriptor base, in the order they
    // were defined.
    std::vector<std::unique_ptr<ParamDescriptor>> params_;
};

} // namespace OFX
