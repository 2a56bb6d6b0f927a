#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

// The default console logger writes to standard output, but death tests read
// the child's standard error: the child sends both to the same place first.
#define EXPECT_DEATH_LOGGING_TO_STDOUT(statement, regex) \
    EXPECT_DEATH(                                        \
        {                                                \
            ::dup2(STDERR_FILENO, STDOUT_FILENO);        \
            statement;                                   \
        },                                               \
        regex)
