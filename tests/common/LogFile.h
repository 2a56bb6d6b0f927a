#pragma once

#include "shared/X02Path.h"

#include <algorithm>
#include <cstddef>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <string_view>

// The plug-in's log file as it stands, for tests that run in a private
// application folder tree (isolated-tree). A process's lines reach it through
// the file's buffering: read it after the writing process has ended, or
// flushed (pluginLogText).
inline std::string logFileText()
{
    std::ifstream in(std::string(kX02InstallRoot) + "Logs/Shadeforge-OFX.log");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The number of lines of the log file that hold every one of the texts.
inline std::size_t logLinesWith(std::initializer_list<std::string_view> texts)
{
    std::istringstream lines(logFileText());
    std::size_t count = 0;
    for (std::string line; std::getline(lines, line);)
        count += std::all_of(texts.begin(), texts.end(),
                             [&](std::string_view text) { return line.find(text) != std::string::npos; });
    return count;
}
