/*
 * Keeps properties in a map from name to type, current values, defaults and dimension kind. define
 * checks the defaults. The status-returning calls used by the property suite check the name, type
 * and index, and record each first set in setOrder_. The throwing readers serve tests. The Value
 * variant's alternatives are in the same order as PropType, so typeOf converts one into the other.
 */
#include "tests/host/PropertyStore.h"

#include <algorithm>
#include <stdexcept>

namespace testhost {

namespace {
// Relies on PropType listing Pointer, String, Double and Int in the variant's alternative order;
// reordering either one breaks every type check.
PropType typeOf(const PropertyStore::Value &value)
{
    return static_cast<PropType>(value.index());
}
} // namespace

// Redefining an existing name replaces its type, values and defaults, and leaves setOrder_
// unchanged. The number of defaults sets the starting dimension.
void PropertyStore::define(const std::string &name, PropType type, std::vector<Value> defaults,
                           bool variableDimension)
{
    for (const Value &value : defaults)
        if (typeOf(value) != type)
            throw std::logic_error("default of the wrong type for " + name);
    // values starts as a copy of defaults, so reset can restore them later.
    properties_[name] = Property{type, defaults, defaults, variableDimension};
}

void PropertyStore::remove(const std::string &name)
{
    properties_.erase(name);
}

bool PropertyStore::has(const std::string &name) const
{
    return properties_.count(name) != 0;
}

OfxStatus PropertyStore::lookup(const char *name, Property **found)
{
    if (!name)
        return kOfxStatErrBadHandle;
    // The pointer handed out points into the map; it stays valid across other defines but not
    // across remove of the same name.
    auto it = properties_.find(name);
    if (it == properties_.end())
        return kOfxStatErrUnknown;
    *found = &it->second;
    return kOfxStatOK;
}

OfxStatus PropertyStore::set(const char *name, int index, Value value)
{
    Property *found = nullptr;
    if (OfxStatus status = lookup(name, &found); status != kOfxStatOK)
        return status;
    Property &property = *found;
    // The type is checked before the index, so a wrong-typed value at a bad index answers
    // kOfxStatErrValue.
    if (typeOf(value) != property.type)
        return kOfxStatErrValue;
    if (index < 0)
        return kOfxStatErrBadIndex;
    const auto position = static_cast<std::size_t>(index);
    // With dimension 2, index 0 or 1 replaces a value. Index 2 appends only when the dimension is
    // variable, and index 3 answers bad index.
    if (position < property.values.size()) {
        property.values[position] = std::move(value);
    } else if (property.variableDimension && position == property.values.size()) {
        property.values.push_back(std::move(value));
    } else {
        return kOfxStatErrBadIndex;
    }
    // Only successful sets are recorded.
    noteSet(name);
    return kOfxStatOK;
}

void PropertyStore::noteSet(const char *name)
{
    // The linear search keeps only the first set of each name, so setOrder_ lists names in
    // first-set order.
    if (std::find(setOrder_.begin(), setOrder_.end(), name) == setOrder_.end())
        setOrder_.emplace_back(name);
}

OfxStatus PropertyStore::get(const char *name, int index, PropType type, Value **out)
{
    Property *found = nullptr;
    if (OfxStatus status = lookup(name, &found); status != kOfxStatOK)
        return status;
    Property &property = *found;
    if (property.type != type)
        return kOfxStatErrValue;
    if (index < 0 || static_cast<std::size_t>(index) >= property.values.size())
        return kOfxStatErrBadIndex;
    *out = &property.values[static_cast<std::size_t>(index)];
    return kOfxStatOK;
}

OfxStatus PropertyStore::dimension(const char *name, int *count)
{
    Property *found = nullptr;
    if (OfxStatus status = lookup(name, &found); status != kOfxStatOK)
        return status;
    *count = static_cast<int>(found->values.size());
    return kOfxStatOK;
}

// Restores the defaults, including the dimension, but leaves the name in setOrder_.
OfxStatus PropertyStore::reset(const char *name)
{
    Property *found = nullptr;
    if (OfxStatus status = lookup(name, &found); status != kOfxStatOK)
        return status;
    found->values = found->defaults;
    return kOfxStatOK;
}

const PropertyStore::Property &PropertyStore::at(const std::string &name) const
{
    auto it = properties_.find(name);
    if (it == properties_.end())
        throw std::out_of_range("no property " + name);
    return it->second;
}

// at throws std::out_of_range for an unknown name. values.at throws for an index out of range, and
// a negative index converts to a huge size and throws too. std::get throws std::bad_variant_access
// when the type differs.
std::string PropertyStore::string(const std::string &name, int index) const
{
    return std::get<std::string>(at(name).values.at(static_cast<std::size_t>(index)));
}

int PropertyStore::integer(const std::string &name, int index) const
{
    return std::get<int>(at(name).values.at(static_cast<std::size_t>(index)));
}

double PropertyStore::number(const std::string &name, int index) const
{
    return std::get<double>(at(name).values.at(static_cast<std::size_t>(index)));
}

void *PropertyStore::pointer(const std::string &name, int index) const
{
    return std::get<void *>(at(name).values.at(static_cast<std::size_t>(index)));
}

// Throws std::bad_variant_access if any value is not a string.
std::vector<std::string> PropertyStore::strings(const std::string &name) const
{
    std::vector<std::string> result;
    for (const Value &value : at(name).values)
        result.push_back(std::get<std::string>(value));
    return result;
}

const std::vector<PropertyStore::Value> &PropertyStore::values(const std::string &name) const
{
    return at(name).values;
}

int PropertyStore::size(const std::string &name) const
{
    return static_cast<int>(at(name).values.size());
}

} // namespace testhost
