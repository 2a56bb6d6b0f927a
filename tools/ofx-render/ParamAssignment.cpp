#include "ParamAssignment.h"

#include "ofx/OfxParam.h"

#include <charconv>
#include <stdexcept>
#include <system_error>
#include <vector>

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

// Choices are set by the index of an option. Which options a choice lists
// depends on the machine (a choice of looks lists only its placeholder while
// the look library is empty), so an index past them names them all.
void checkChoiceIndex(const testhost::HostParam &param, int index)
{
    const std::vector<std::string> options = param.props().strings(kOfxParamPropChoiceOption);
    if (index >= 0 && index < std::ssize(options))
        return;
    std::string message = "cannot set " + param.name() + " to " + std::to_string(index) + ": the choice has only " +
                          std::to_string(options.size()) + (options.size() == 1 ? " option" : " options");
    for (std::size_t i = 0; i < options.size(); ++i)
        message += (i == 0 ? ": " : ", ") + std::to_string(i) + " \"" + options[i] + "\"";
    throw std::invalid_argument(message);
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
    case testhost::PropType::Int: {
        const int value = parseNumber<int>(text, name);
        if (param->type() == kOfxParamTypeChoice)
            checkChoiceIndex(*param, value);
        values[name] = value;
        return;
    }
    case testhost::PropType::String:
        values[name] = text;
        return;
    case testhost::PropType::Pointer:
        break;
    }
    throw std::invalid_argument("cannot set " + name + " from the command line");
}
