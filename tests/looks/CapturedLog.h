#pragma once

#include "Spdlog/Spdlog.h"

#include <spdlog/sinks/ostream_sink.h>

#include <memory>
#include <sstream>
#include <string>

// Routes the default logger, at every level, into a string for the lifetime
// of the object, and gives the previous logger back afterwards: a logger left
// behind would write into the destroyed string when the suite runs as one
// process.
class CapturedLog {
public:
    CapturedLog() : previous_(spdlog::default_logger())
    {
        auto logger = std::make_shared<spdlog::logger>("captured",
                                                       std::make_shared<spdlog::sinks::ostream_sink_st>(stream_));
        logger->set_pattern("[%l] %v");
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }

    ~CapturedLog() { spdlog::set_default_logger(previous_); }
    CapturedLog(const CapturedLog &) = delete;
    CapturedLog &operator=(const CapturedLog &) = delete;

    std::string text() const { return stream_.str(); }

private:
    std::shared_ptr<spdlog::logger> previous_;
    std::ostringstream stream_;
};
