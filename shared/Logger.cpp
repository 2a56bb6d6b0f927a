#include "shared/Logger.h"

#include "Shared/LooksLog.h"
#include "Util/Assert.h"
#include "Util/NeverDestroyed.h"
#include "shared/LogFilePath.h"
#include "shared/X02Path.h"

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/rotating_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <type_traits>

namespace glLog {

namespace {
constinit vexa::NeverDestroyed<std::shared_ptr<spdlog::logger>> g_fileLogger;
} // namespace

constinit std::shared_ptr<spdlog::logger> &s_logger = g_fileLogger.get();

namespace {

constexpr const char *kLoggerName = "Shadeforge OFX";
constexpr const char *kPattern = "[%Y-%m-%d %T.%e] [%n] [%l] %v";
constexpr std::size_t kMaxFileSize = 5242880;
constexpr std::size_t kMaxFiles = 4;

void configure(spdlog::logger &logger)
{
    logger.set_level(spdlog::level::info);
    // An error often precedes a failed action or the host's end: it must be
    // on disk by then, not in the sink's buffer.
    logger.flush_on(spdlog::level::err);
    logger.set_formatter(std::make_unique<spdlog::pattern_formatter>(kPattern, spdlog::pattern_time_type::local, "\n"));
}

// While no log file can be opened every call tries again, and such calls can
// come from any thread (render threads log too): the check and the creation
// happen under one lock. It is recursive because the folder lookup logs its
// own failures from inside the creation. Other objects' destructors may still
// log at process exit, so it has no destructor to run; and being no heap
// object, nothing of it stays behind when a host closes the binary.
std::recursive_mutex &creationMutex()
{
    static_assert(std::is_trivially_destructible_v<std::recursive_mutex>);
    static std::recursive_mutex mutex;
    return mutex;
}

bool g_creating = false;
// Every call retries an unopenable log file; the reason is worth one line per
// process, not one per message.
bool g_reportedUnopenable = false;

// Where messages go while there is no log file: the host must keep its
// effect even when the folder tree cannot be written. Made under the
// creation lock.
constinit vexa::NeverDestroyed<std::shared_ptr<spdlog::logger>> g_standardErrorLogger;

std::shared_ptr<spdlog::logger> &standardErrorLogger()
{
    std::shared_ptr<spdlog::logger> &logger = g_standardErrorLogger.get();
    if (!logger) {
        logger = std::make_shared<spdlog::logger>(kLoggerName, std::make_shared<spdlog::sinks::stderr_sink_mt>());
        configure(*logger);
    }
    return logger;
}

// spdlog's registry, where the file logger is registered by its name, is
// spdlog's own static: the exit (or the closing of the binary) destroys it,
// while the host's threads may still create the file logger. Made after the
// registry, this object is destroyed just before it and notes the registry's
// end, which both the registration and the release then heed. The flag is
// read and written under the creation lock.
bool g_registryEnded = false;

struct RegistryEndWatch {
    RegistryEndWatch() = default;
    RegistryEndWatch(const RegistryEndWatch &) = delete;
    RegistryEndWatch &operator=(const RegistryEndWatch &) = delete;
    ~RegistryEndWatch()
    {
        std::lock_guard lock(creationMutex());
        g_registryEnded = true;
    }
};

void registerInSpdlog(const std::shared_ptr<spdlog::logger> &logger)
{
    if (g_registryEnded)
        return;
    // Makes the registry when nothing has yet, so the watch comes after it.
    spdlog::register_logger(logger);
    static RegistryEndWatch watch;
}

std::shared_ptr<spdlog::logger> createFileLogger(const std::string &root)
{
    const std::string logs = ::detail::getX02PathUnder(root, X02PATH_LOGS);
    if (logs.empty())
        throw std::runtime_error("no Logs folder");
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(logs + "/" + kLogFileName, kMaxFileSize,
                                                                       kMaxFiles, false);
    auto logger = std::make_shared<spdlog::logger>(kLoggerName, std::move(sink));
    configure(*logger);
    // Other parts of the process find it by its name.
    registerInSpdlog(logger);
    return logger;
}

} // namespace

namespace detail {

std::shared_ptr<spdlog::logger> &GetLoggerUnder(const std::string &root)
{
    std::lock_guard lock(creationMutex());
    if (s_logger)
        return s_logger;
    // The folder lookup logs its own failures; during creation they must not
    // lead back here.
    if (g_creating)
        return standardErrorLogger();
    g_creating = true;
    try {
        s_logger = createFileLogger(root);
    } catch (const std::exception &e) {
        if (!g_reportedUnopenable)
            std::fprintf(stderr, "Shadeforge OFX: cannot open the log file under %s: %s\n", root.c_str(), e.what());
        g_reportedUnopenable = true;
    }
    g_creating = false;
    return s_logger ? s_logger : standardErrorLogger();
}

} // namespace detail

std::shared_ptr<spdlog::logger> &GetLogger()
{
    return detail::GetLoggerUnder(kX02InstallRoot);
}

namespace {
// The look library and failed assertions log here too, from the moment the
// binary is loaded.
[[maybe_unused]] const bool g_librariesLogHere =
    (vexa::setLooksLogSource(&GetLogger), vexa::set_assertion_log_source(&GetLogger), true);
} // namespace

void ReleaseLoggers()
{
    std::lock_guard lock(creationMutex());
    if (s_logger && !g_registryEnded)
        spdlog::drop(kLoggerName);
    s_logger.reset();
    g_standardErrorLogger.get().reset();
}

} // namespace glLog
