/*
 * Returns the logger supplied by an installed source function, or spdlog's default logger when no
 * source is set.
 */
#include "Shared/LooksLog.h"

#include <atomic>

namespace vexa {

namespace {
// constinit makes the pointer null before any dynamic initialisation runs, so logging from a
// static constructor falls back to the default logger.
constinit std::atomic<LooksLogSource> g_source{nullptr};
} // namespace

void setLooksLogSource(LooksLogSource source)
{
    g_source = source;
}

spdlog::logger &looksLog()
{
    // The source is loaded once, so the test and the call use the same function even if another
    // thread replaces it in between.
    if (const LooksLogSource source = g_source)
        return *source();
    return *spdlog::default_logger_raw();
}

} // namespace vexa
