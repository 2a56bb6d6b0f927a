#pragma once

// Fatal assertions of the shared libraries: a broken invariant ends the
// process instead of letting bad data travel on. The checks stay active in
// release builds.

namespace vexa {

using TerminateHandler = void (*)();

// Installs the handler that vexa::terminate calls before std::terminate.
// Null removes it. Install it before threads start: it is not guarded.
void set_terminate(TerminateHandler handler);

// Calls the installed handler, if any, then std::terminate().
[[noreturn]] void terminate();

// Logs "Assertion failed: <condition> in <file>:<line>" at critical level on
// the default console logger, then terminates.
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
