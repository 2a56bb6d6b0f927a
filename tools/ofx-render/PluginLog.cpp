/*
 * Shows what the plug-in wrote to its log during one render. The constructor notes the log's size
 * as a byte offset, and report later reads everything past that offset and wraps it in a message
 * naming the log. An excerpt must be made before the plug-in acts, since lines written earlier are
 * never shown.
 */
#include "PluginLog.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>

namespace {

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};

} // namespace

PluginLogExcerpt::PluginLogExcerpt(std::string path) : path_(std::move(path))
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path_, error);
    // A log that does not exist yet, or cannot be measured, counts from byte 0, so everything it
    // gains later is shown.
    start_ = error ? 0 : size;
}

std::string PluginLogExcerpt::report() const
{
    const std::string log = "the plug-in's log " + path_;
    const auto unreadable = [&log] {
        return log + " could not be read (" + std::strerror(errno) +
               "); where the plug-in cannot open it either, its lines went to standard error";
    };
    const std::unique_ptr<std::FILE, FileCloser> in(std::fopen(path_.c_str(), "rb"));
    if (!in || std::fseek(in.get(), 0, SEEK_END) != 0)
        return unreadable();
    const long size = std::ftell(in.get());
    if (size < 0)
        return unreadable();
    // A log that rotated meanwhile starts afresh: all of it is new.
    const std::uintmax_t from = std::uintmax_t(size) >= start_ ? start_ : 0;
    if (std::fseek(in.get(), long(from), SEEK_SET) != 0)
        return unreadable();
    std::string added;
    char buffer[4096];
    std::size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0)
        added.append(buffer, got);
    if (std::ferror(in.get()))
        return unreadable();
    // Only one trailing newline is dropped, so the message does not end on an empty line.
    if (added.ends_with('\n'))
        added.pop_back();
    if (added.empty())
        return log + " has no line from this render";
    return log + " has these lines from this render:\n" + added;
}
