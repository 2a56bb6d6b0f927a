#pragma once

#include <spdlog/sinks/ostream_sink.h>
#include <spdlog/spdlog.h>

#include <memory>
#include <sstream>
#include <string>

// Routes the default logger, at every level, into a string for the lifetime
// of the object. Each test case runs in its own process, so the swap does not
// reach other cases.
class CapturedLog {
public:
    CapturedLog()
    {
        auto logger = std::make_shared<spdlog::logger>("captured",
                                                       std::make_shared<spdlog::sinks::ostream_sink_st>(stream_));
        logger->set_pattern("[%l] %v");
        logger->set_level(spdlog::level::trace);
        spdlog::set_default_logger(logger);
    }

    std::string text() const { return stream_.str(); }

private:
    std::ostringstream stream_;
};
