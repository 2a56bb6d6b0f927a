#pragma once

// spdlog, with the formatting engine it calls compiled once (see Format.h).
#include "Spdlog/Format.h"

#include <spdlog/spdlog.h>
