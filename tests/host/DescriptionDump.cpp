/*
 * Turns a descriptor into comparable text. Each clip and then each parameter gets a header line,
 * followed by one line per property in the order it was first set. That line holds the property's
 * values, separated by commas.
 */
#include "tests/host/DescriptionDump.h"

#include <charconv>
#include <string_view>

namespace testhost {

namespace {

std::string quoted(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        // A quote or backslash gets a backslash in front, so a"b is written as "a\"b".
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string shortest(double value)
{
    char buffer[32];
    // to_chars with no format gives the shortest form that reads back to the same double, e.g. 1.0
    // gives "1" and 0.1 gives "0.1".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string text(const PropertyStore::Value &value)
{
    if (const auto *s = std::get_if<std::string>(&value))
        return quoted(*s);
    if (const auto *d = std::get_if<double>(&value))
        return shortest(*d);
    if (const auto *i = std::get_if<int>(&value))
        return std::to_string(*i);
    // For a pointer, only whether it is null is written, so the text never depends on an address.
    return std::get<void *>(value) ? "pointer" : "null";
}

void appendProperties(std::string &out, const PropertyStore &props)
{
    for (const std::string &name : props.setOrder()) {
        out += "  " + name + " =";
        // The first value follows " " and later ones follow ", ", giving lines like "  name = 1,
        // 2".
        const char *separator = " ";
        for (const PropertyStore::Value &value : props.values(name)) {
            out += separator + text(value);
            separator = ", ";
        }
        out += "\n";
    }
}

} // namespace

std::string dumpDescription(const HostEffect &descriptor)
{
    std::string out;
    for (const auto &clip : descriptor.clips) {
        out += "clip " + clip->name + "\n";
        appendProperties(out, clip->props);
    }
    for (const auto &param : descriptor.params.params()) {
        out += "param " + param->type() + " " + param->name() + "\n";
        appendProperties(out, param->props());
    }
    return out;
}

} // namespace testhost
