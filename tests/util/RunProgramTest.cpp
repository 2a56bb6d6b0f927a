#include "Util/RunProgram.h"

#include <gtest/gtest.h>

namespace {

TEST(RunProgram, AnswersTheExitStatusAndPassesArgumentsLiterally)
{
    const struct {
        std::vector<std::string> arguments;
        int status;
    } rows[] = {
        {{"true"}, 0},
        {{"false"}, 1},
        // A shell would split, expand or chain these; the program sees them as they are.
        {{"test", "a; false", "=", "a; false"}, 0},
        {{"test", "$HOME", "=", "$HOME"}, 0},
        {{"test", "*", "=", "*"}, 0},
        {{"no-such-program-shadeforge"}, -1},
        {{}, -1},
    };
    for (const auto &row : rows)
        EXPECT_EQ(vexa::runProgram(row.arguments), row.status)
            << (row.arguments.empty() ? std::string("(none)") : row.arguments[0]);
}

} // namespace
