#pragma once

#include <string>
#include <vector>

// One run of ofx-render: its exit code and what it wrote to standard error.
struct ToolRun {
    int code;
    std::string errors;
};

// Runs the tool with an argument vector (no shell).
ToolRun runTool(std::vector<std::string> args);

// The bundle under test.
std::string bundle();
