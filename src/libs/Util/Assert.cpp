#include "Util/Assert.h"

#include "Spdlog/Spdlog.h"

#include <atomic>
#include <cstdio>
#include <string>

namespace vexa {

namespace {

constinit std::atomic<AssertionLogSource> g_logSource{nullptr};

// Where the reason goes: the program's logger and the console, the console
// written directly, as nothing of spdlog's registry may be read once the
// program exits; spdlog's default logger, the console, when it names none.
void logFailure(const std::string &reason)
{
    if (const AssertionLogSource source = g_logSource) {
        source()->critical(reason);
        std::fprintf(stderr, "%s\n", reason.c_str());
        std::fflush(stderr);
        return;
    }
    spdlog::critical(reason);
}

} // namespace

void set_assertion_log_source(AssertionLogSource source)
{
    g_logSource = source;
}

void assertion_failed(const char *condition, const char *file, int line)
{
    logFailure(fmt::format("Assertion failed: {} in {}:{}", condition, file, line));
    terminate();
}

void AssertRecoveryOverrun(const char *file, int line)
{
    logFailure(fmt::format("ASSERT recovery branch did not bail out in {}:{}", file, line));
    terminate();
}

} // namespace vexa
