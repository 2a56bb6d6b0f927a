#pragma once

// Small colour conversions: RGB to HSL and back, RGB to the l-alpha-beta
// space of Ruderman and Reinhard, and a packed 2-10-10-10 pixel.

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <glm/gtc/type_precision.hpp>

#include <cstdint>

namespace vexa {

// (H, S, L), each in 0..1, H a fraction of a turn. Channels outside 0..1 end
// the process through a failed assertion.
glm::vec3 RgbToHsl(glm::vec3 rgb);

// H, S and L are limited to 0..1 first; NaN counts as 1.
glm::vec3 HslToRgb(glm::vec3 hsl);

glm::vec3 RgbToLAlphaBeta(glm::vec3 rgb);

// Red in bits 0-9, green in 10-19, blue in 20-29, alpha in 30-31.
class A2BGR10 {
public:
    A2BGR10() = default;
    // Float channels are scaled to their bits and keep the integer part, which
    // wraps within the channel's bits when out of range (non-finite gives 0).
    explicit A2BGR10(glm::vec4 rgba);
    // Alpha is full.
    explicit A2BGR10(glm::vec3 rgb);
    // Bytes are scaled to the nearest 10-bit level; alpha is full.
    explicit A2BGR10(glm::u8vec3 rgb);

    A2BGR10 &operator=(glm::vec4 rgba);
    A2BGR10 &operator=(glm::vec3 rgb);
    A2BGR10 &operator=(glm::u8vec3 rgb);

    std::uint32_t red() const { return bits_ & 0x3FF; }
    std::uint32_t green() const { return (bits_ >> 10) & 0x3FF; }
    std::uint32_t blue() const { return (bits_ >> 20) & 0x3FF; }
    std::uint32_t alpha() const { return bits_ >> 30; }

    glm::vec4 toRGBA() const;
    glm::vec3 toRGB() const;
    // Each channel at the nearest byte level.
    glm::u8vec3 toRGB24() const;

private:
    A2BGR10(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha);

    std::uint32_t bits_ = 0;
};

} // namespace vexa
