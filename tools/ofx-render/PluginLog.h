#pragma once

#include <cstdint>
#include <string>

// The plug-in's log file and the lines it gains from the moment this is made,
// so that a failure can show what the plug-in said about it.
class PluginLogExcerpt {
public:
    explicit PluginLogExcerpt(std::string path);

    // Where the log is and the lines it gained, or why it could not be read:
    // what a user needs next to a failed render.
    std::string report() const;

private:
    std::string path_;
    std::uintmax_t start_ = 0;
};
