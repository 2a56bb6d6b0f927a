#pragma once

// The reference-media record a look document can point at.

#include "Shared/CDLValue.h"

#include <glm/vec3.hpp>

#include <optional>
#include <string>
#include <vector>

namespace vexa {

struct X01Ref {
    std::string fullHDImageData;
    CDLValue cdl;
    std::optional<std::string> idt;
    std::optional<std::string> odt;
    std::optional<std::vector<glm::vec3>> dominantColors;
    std::optional<std::string> originalMedia;
};

} // namespace vexa
