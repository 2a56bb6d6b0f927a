#include "PluginLog.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

PluginLogExcerpt::PluginLogExcerpt(std::string path) : path_(std::move(path))
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    start_ = error ? 0 : size;
}

std::string PluginLogExcerpt::report() const
{
    std::ifstream in(path_, std::ios::binary);
    if (!in)
        return "the plug-in's log " + path_ + " cannot be read; where the plug-in cannot open it either, its lines "
               "went to standard error";
    in.seekg(0, std::ios::end);
    // A log that rotated meanwhile starts afresh: all of it is new.
    const auto size = static_cast<std::uintmax_t>(in.tellg());
    in.seekg(static_cast<std::streamoff>(size >= start_ ? start_ : 0));
    std::string added{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (added.ends_with('\n'))
        added.pop_back();
    if (added.empty())
        return "the plug-in's log " + path_ + " has no line from this render";
    return "the plug-in's log " + path_ + " has these lines from this render:\n" + added;
}
