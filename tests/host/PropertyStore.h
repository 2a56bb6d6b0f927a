#pragma once

#include "ofx/OfxCore.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace testhost {

enum class PropType { Pointer, String, Double, Int };

// A host property set, as strict as a real host's: only defined properties
// exist, each with one type; a fixed-dimension property rejects indices past
// its dimension, a variable one grows by setting its next index.
class PropertyStore {
public:
    using Value = std::variant<void *, std::string, double, int>;

    void define(const std::string &name, PropType type, std::vector<Value> defaults, bool variableDimension = false);
    void remove(const std::string &name);
    bool has(const std::string &name) const;

    OfxStatus set(const char *name, int index, Value value);
    OfxStatus get(const char *name, int index, PropType type, Value **out);
    OfxStatus dimension(const char *name, int *count);
    OfxStatus reset(const char *name);

    // Test-side convenience reads; they throw std::out_of_range when absent.
    std::string string(const std::string &name, int index = 0) const;
    int integer(const std::string &name, int index = 0) const;
    double number(const std::string &name, int index = 0) const;
    void *pointer(const std::string &name, int index = 0) const;
    std::vector<std::string> strings(const std::string &name) const;
    int size(const std::string &name) const;
    // Names of the properties that were set, in the order of their first set.
    const std::vector<std::string> &setOrder() const { return setOrder_; }
    // Every value of a property, whatever its type.
    const std::vector<Value> &values(const std::string &name) const;

    OfxPropertySetHandle handle() { return reinterpret_cast<OfxPropertySetHandle>(this); }
    static PropertyStore *from(OfxPropertySetHandle handle) { return reinterpret_cast<PropertyStore *>(handle); }

private:
    struct Property {
        PropType type;
        std::vector<Value> values;
        std::vector<Value> defaults;
        bool variableDimension;
    };
    const Property &at(const std::string &name) const;
    OfxStatus lookup(const char *name, Property **found);

    void noteSet(const char *name);

    std::map<std::string, Property> properties_;
    std::vector<std::string> setOrder_;
};

} // namespace testhost
