#pragma once

#include "ToolRun.h"

#include "ChildRun.h"
#include "TempDir.h"

#include <string>
#include <vector>

// ofx-render and the bundle under test, copied into a folder of the test's
// own that every user may enter and read, with the tool runnable by all: a
// run as another user starts this copy, because the build tree may lie where
// only its owner can enter (a checkout in root's home, or in a folder that
// mktemp -d made).
class ReachableTool {
public:
    ReachableTool();

    const std::string &program() const { return program_; }
    const std::string &bundle() const { return bundle_; }

    // Runs the copy of the tool with args as `as` (see runToolInChild).
    ToolRun runAs(const Identity &as, std::vector<std::string> args) const;

private:
    TempDir folder_;
    std::string program_;
    std::string bundle_;
};
