#include "ParamAssignment.h"

#include <charconv>
#include <stdexcept>
#include <system_error>

namespace {

template <typename T>
T parseNumber(const std::string &text, const std::string &name)
{
    T value{};
    const char *end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end)
        throw std::invalid_argument("not a number for " + name + ": " + text);
    return value;
}

} // namespace

void addAssignment(const testhost::HostParamSet &params, const std::string &assignment,
                   testhost::ParamValues &values)
{
    const auto equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0)
        throw std::invalid_argument("expected name=value, got " + assignment);
    const std::string name = assignment.substr(0, equals);
    const std::string text = assignment.substr(equals + 1);
    const testhost::HostParam *param = params.find(name);
    if (!param || !param->valueType())
        throw std::invalid_argument("the effect has no parameter with a value named " + name);
    switch (*param->valueType()) {
    case testhost::PropType::Double:
        values[name] = parseNumber<double>(text, name);
        return;
    case testhost::PropType::Int:
        values[name] = parseNumber<int>(text, name);
        return;
    case testhost::PropType::String:
        values[name] = text;
        return;
    case testhost::PropType::Pointer:
        break;
    }
    throw std::invalid_argument("cannot set " + name + " from the command line");
}
