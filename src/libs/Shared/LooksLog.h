#pragma once

#include "Spdlog/Spdlog.h"

#include <memory>

namespace vexa {

// Where the look library logs: spdlog's default logger, unless the program
// names a logger of its own. A plug-in must: spdlog's registry, which holds
// the default logger, is destroyed when the host exits, while the host's
// threads may still read looks.
using LooksLogSource = std::shared_ptr<spdlog::logger> &(*)();

// Before any look is read.
void setLooksLogSource(LooksLogSource source);

spdlog::logger &looksLog();

} // namespace vexa
