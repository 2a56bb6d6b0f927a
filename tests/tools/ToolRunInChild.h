#pragma once

#include "ToolRun.h"

#include "ChildRun.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The exit code of a run whose child could not be made ready (see
// runToolInChild).
constexpr int kCannotPrepare = 78;

// Runs the tool as runTool does, but from a child that runInChild forks,
// after prepare where it is given, which returns what failed or nothing. When
// it fails, the tool is not run: the run's code is kCannotPrepare and its
// errors say what failed.
ToolRun runToolInChild(std::vector<std::string> args, const std::function<std::string()> &prepare);

// The same for the program at path, as `as` where it is given (see
// runInChild); when the child cannot become `as`, the run's code is
// kCannotPrepare too. Another user starts a copy that it can reach (see
// ReachableTool), not the build tree's tool.
ToolRun runProgramInChild(const std::string &path, std::vector<std::string> args,
                          const std::function<std::string()> &prepare, const std::optional<Identity> &as);
