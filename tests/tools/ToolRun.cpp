#include "ToolRun.h"

#include "Util/RunProgram.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

ToolRun runTool(std::vector<std::string> args)
{
    args.insert(args.begin(), OFX_RENDER_PATH);
    // The child writes into the captured standard error it inherits.
    testing::internal::CaptureStderr();
    const int code = vexa::runProgram(std::move(args));
    ToolRun run{code, testing::internal::GetCapturedStderr()};
    // Still in the test's output, for a failure's reader.
    std::fputs(run.errors.c_str(), stderr);
    return run;
}

std::string bundle()
{
    const char *path = std::getenv("SHADEFORGE_BUNDLE");
    return path ? path : "";
}
