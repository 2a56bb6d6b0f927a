#pragma once

#include <cstdint>
#include <vector>

// An 8-bit RGBA image, rows from the top, 4 bytes per pixel.
struct RgbaImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> pixels;
};

// Grey from black at the left to white at the right: a smooth ramp in the
// upper half, eleven even steps in the lower half.
RgbaImage lightnessRamp(std::uint32_t width, std::uint32_t height);

// Hues across, full saturation at the top fading to white at the bottom.
RgbaImage saturationRamp(std::uint32_t width, std::uint32_t height);

// Hues down, each running from black through the pure hue to white.
RgbaImage toneMap(std::uint32_t width, std::uint32_t height);

// The legend of the zones view on a transparent background: one patch per
// luminance band, darkest at the left, framed in black, along the bottom.
RgbaImage zoneGuide(std::uint32_t width, std::uint32_t height);
