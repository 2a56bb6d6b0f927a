#pragma once

#include "ofx/OfxCore.h"

#include <string>

namespace OFX {

// Typed access to one host property set. A failing call raises: an unknown
// property as Exception::PropertyUnknownToHost, any other failure as a suite
// exception. With throwOnFailure false a failed set is ignored and a failed
// get answers the type's empty value.
class PropertySet {
public:
    explicit PropertySet(OfxPropertySetHandle handle = nullptr) : handle_(handle) {}

    OfxPropertySetHandle handle() const { return handle_; }

    void propSetString(const char *property, const std::string &value, int index = 0, bool throwOnFailure = true);
    void propSetInt(const char *property, int value, int index = 0, bool throwOnFailure = true);
    void propSetDouble(const char *property, double value, int index = 0, bool throwOnFailure = true);
    void propSetPointer(const char *property, void *value, int index = 0, bool throwOnFailure = true);
    // Adds a value after the last one of a variable-dimension property.
    void propAppendString(const char *property, const std::string &value);

    std::string propGetString(const char *property, int index = 0, bool throwOnFailure = true) const;
    int propGetInt(const char *property, int index = 0, bool throwOnFailure = true) const;
    double propGetDouble(const char *property, int index = 0, bool throwOnFailure = true) const;
    void *propGetPointer(const char *property, int index = 0, bool throwOnFailure = true) const;
    int propGetDimension(const char *property, bool throwOnFailure = true) const;

private:
    OfxPropertySetHandle handle_;
};

} // namespace OFX
