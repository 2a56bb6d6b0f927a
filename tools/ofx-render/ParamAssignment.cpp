#include "ParamAssignment.h"

#include "ofx/OfxParam.h"

#include <charconv>
#include <cmath>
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

// The text of a number as the user would write it: shortest round trip.
std::string formatNumber(double value)
{
    char text[32];
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    return std::string(text, error == std::errc() ? end : text);
}

// The plug-in counts on a host keeping a value inside the range it declared
// (not the display range), so a value outside it, or not finite, is refused
// instead of rendering what no host would.
void checkDoubleRange(const testhost::HostParam &param, const std::string &text, double value)
{
    const double min = param.props().number(kOfxParamPropMin), max = param.props().number(kOfxParamPropMax);
    if (std::isfinite(value) && value >= min && value <= max)
        return;
    throw std::invalid_argument("cannot set " + param.name() + " to " + text + ": it takes a finite number from " +
                                formatNumber(min) + " to " + formatNumber(max));
}

void checkSwitch(const testhost::HostParam &param, int value)
{
    if (value != 0 && value != 1)
        throw std::invalid_argument("cannot set " + param.name() + " to " + std::to_string(value) +
                                    ": an on/off switch takes 0 (off) or 1 (on)");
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
    case testhost::PropType::Double: {
        const double value = parseNumber<double>(text, name);
        checkDoubleRange(*param, text, value);
        values[name] = value;
        return;
    }
    case testhost::PropType::Int: {
        const int value = parseNumber<int>(text, name);
        if (param->type() == kOfxParamTypeChoice)
            checkChoiceIndex(*param, value);
        else if (param->type() == kOfxParamTypeBoolean)
            checkSwitch(*param, value);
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
