#pragma once

#include <string>
#include <vector>

namespace vexa {

// Starts arguments[0] (looked up on PATH) with these arguments, without a
// shell, and waits for it. Answers its exit status, or -1 when it could not
// be started or did not exit normally.
int runProgram(std::vector<std::string> arguments);

} // namespace vexa
