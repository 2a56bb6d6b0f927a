/*
 * Checks checked_int_cast, VEXA_ASSERT, vexa::set_terminate and vexa::terminate, mostly through
 * death tests: a failed check must end the process with output matching the condition text, file
 * and line, and a passing check must let the test continue.
 */
#include "Util/Assert.h"
#include "Util/checked_int_cast"

#include "StdoutDeath.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

TEST(CheckedIntCast, PassesValuesThatFit)
{
    // 2147483647 and 4294967295 are the largest int and unsigned int, so these are the edge values
    // that must still pass unchanged.
    EXPECT_EQ(vexa::checked_int_cast<int>(2147483647UL), 2147483647);
    EXPECT_EQ(vexa::checked_int_cast<unsigned int>(4294967295UL), 4294967295U);
    EXPECT_EQ(vexa::checked_int_cast<int>(0UL), 0);
}

TEST(CheckedIntCastDeathTest, SignedTargetReportsConditionAndHeader)
{
    // 2147483648 is one past the largest int; the pattern escapes parentheses because death-test
    // messages are matched as regular expressions.
    EXPECT_DEATH_LOGGING_TO_STDOUT(vexa::checked_int_cast<int>(2147483648UL),
                 "Assertion failed: x <= T\\(std::numeric_limits<R>::max\\(\\)\\) in "
                 "src/libs/Util/include/Util/checked_int_cast:[0-9]+");
}

TEST(CheckedIntCastDeathTest, UnsignedTargetReportsConditionAndHeader)
{
    // The unsigned target's expected condition text has no cast around the maximum, so each branch
    // is identified by its own message.
    EXPECT_DEATH_LOGGING_TO_STDOUT(vexa::checked_int_cast<unsigned int>(4294967296UL),
                 "Assertion failed: x <= std::numeric_limits<R>::max\\(\\) in "
                 "src/libs/Util/include/Util/checked_int_cast:[0-9]+");
}

TEST(AssertDeathTest, FailedConditionIsLoggedWithItsText)
{
    const int min = 2;
    // Critical: the one level that says the process ends here.
    EXPECT_DEATH_LOGGING_TO_STDOUT(VEXA_ASSERT(0 <= min && min <= 1),
                 "\\[critical\\] Assertion failed: 0 <= min && min <= 1 in tests/util/AssertTest.cpp:[0-9]+");
}

TEST(AssertTest, TrueConditionEvaluatesOnceAndContinues)
{
    int evaluations = 0;
    // The increment sits inside the condition, so a count of exactly 1 afterwards shows the macro
    // evaluated it once and did not stop.
    VEXA_ASSERT(++evaluations == 1);
    EXPECT_EQ(evaluations, 1);
}

void announceAndKeepGoing()
{
    std::fputs("handler ran\n", stderr);
}

void leaveThroughExit()
{
    std::fputs("handler ran\n", stderr);
    std::exit(3);
}

TEST(TerminateDeathTest, HandlerRunsOnceThenStdTerminateStillEnds)
{
    // The handler returns, so the anchored pattern requires its line first and then the runtime's
    // terminate message, showing std::terminate still runs after it.
    EXPECT_DEATH(
        {
            vexa::set_terminate(announceAndKeepGoing);
            vexa::terminate();
        },
        "^handler ran\nterminate called");
}

TEST(TerminateDeathTest, HandlerMayEndTheProcessItself)
{
    // A handler that exits itself ends the process with its own code 3 instead of reaching
    // std::terminate.
    EXPECT_EXIT(
        {
            vexa::set_terminate(leaveThroughExit);
            vexa::terminate();
        },
        testing::ExitedWithCode(3), "handler ran");
}

TEST(TerminateDeathTest, NullHandlerRemovesAnInstalledOne)
{
    // Passing nullptr clears the installed handler, so the output must begin directly with the
    // terminate message and contain no handler line.
    EXPECT_DEATH(
        {
            vexa::set_terminate(announceAndKeepGoing);
            vexa::set_terminate(nullptr);
            vexa::terminate();
        },
        "^terminate called");
}

TEST(AssertDeathTest, RecoveryOverrunIsReported)
{
    EXPECT_DEATH_LOGGING_TO_STDOUT(vexa::AssertRecoveryOverrun("file.cpp", 12),
                 "\\[critical\\] ASSERT recovery branch did not bail out in file.cpp:12");
}

} // namespace
