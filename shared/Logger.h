#pragma once

#include "Spdlog/Spdlog.h"

#include <memory>
#include <string>

// The plug-in's own log: a rotating file in the Logs folder of the
// application folder tree. Write through it with the source location, e.g.
// SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "text {}", value).
namespace glLog {

extern std::shared_ptr<spdlog::logger> s_logger;

// The shared logger, created on the first call. While no log file can be
// opened (or while the logger is being created) messages go to standard
// error, and the next call tries the file again; the first failure to open
// it is reported there, once per process.
std::shared_ptr<spdlog::logger> &GetLogger();

namespace detail {
// The same under another install root (for tests); root ends with "/".
std::shared_ptr<spdlog::logger> &GetLoggerUnder(const std::string &root);
} // namespace detail

} // namespace glLog
