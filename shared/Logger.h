#pragma once

#include "Spdlog/Spdlog.h"

#include <memory>
#include <string>

// The plug-in's own log: a rotating file in the Logs folder of the
// application folder tree. Write through it with the source location, e.g.
// SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "text {}", value).
namespace glLog {

// The file logger once created. Never destroyed, like everything a logger
// here holds: a render may still log while the host process exits. Lines
// still buffered then reach the file as the C library flushes its files at
// exit.
extern std::shared_ptr<spdlog::logger> &s_logger;

// The shared logger, created on the first call. While no log file can be
// opened (or while the logger is being created) messages go to standard
// error, and the next call tries the file again; the first failure to open
// it is reported there, once per process.
std::shared_ptr<spdlog::logger> &GetLogger();

// Lets go of every logger held here, which closes the log file, and takes
// the file logger's name out of spdlog's registry, so that a closed binary
// leaves nothing behind and the next GetLogger starts afresh. For the unload
// action: nothing may log meanwhile.
void ReleaseLoggers();

namespace detail {
// The same under another install root (for tests); root ends with "/".
std::shared_ptr<spdlog::logger> &GetLoggerUnder(const std::string &root);
} // namespace detail

} // namespace glLog
