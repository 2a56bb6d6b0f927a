#pragma once

// Fatal assertions of the shared libraries: a broken invariant ends the
// process instead of letting bad data travel on. The checks stay active in
// release builds.

#include <memory>

namespace spdlog {
class logger;
} // namespace spdlog

namespace vexa {

using TerminateHandler = void (*)();

// Installs the handler that vexa::terminate calls before std::terminate.
// Null removes it. Install it before threads start: it is not guarded.
void set_terminate(TerminateHandler handler);

// Calls the installed handler, if any, then std::terminate().
[[noreturn]] void terminate();

// Where a failed assertion is logged: spdlog's default logger (the console),
// unless the program names a logger of its own, which then has it, the
// console its line on standard error. A plug-in must: its host's user reads
// the plug-in's log, and spdlog's registry, which holds the default logger,
// is destroyed as the host exits, while the host's threads may still run.
using AssertionLogSource = std::shared_ptr<spdlog::logger> &(*)();

// Before any assertion may fail.
void set_assertion_log_source(AssertionLogSource source);

// Logs "Assertion failed: <condition> in <file>:<line>" at critical level,
// then terminates.
[[noreturn]] void assertion_failed(const char *condition, const char *file, int line);

// Reports that the recovery branch of an assertion went on instead of leaving
// the enclosing operation, then terminates.
[[noreturn]] void AssertRecoveryOverrun(const char *file, int line);

} // namespace vexa

#define VEXA_ASSERT(condition)                                            \
    do {                                                                  \
        if (!(condition))                                                 \
            ::vexa::assertion_failed(#condition, __FILE__, __LINE__);     \
    } while (false)
