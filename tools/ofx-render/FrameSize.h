#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// The largest frame ofx-render renders, generated or read: 1 GiB of float
// RGBA, 8K and more. The tool holds about three frames at once (the frame
// and the plug-in's source and output images).
inline constexpr std::int64_t kMaxFramePixels = std::int64_t{1} << 26;
// No side is longer: OpenEXR reads nothing wider or higher back.
inline constexpr std::int64_t kMaxFrameSide = std::int64_t{1} << 16;

// Empty when ofx-render takes a frame of width x height pixels, else why not.
std::string frameSizeRefusal(std::int64_t width, std::int64_t height);

// The error for memory that ran out while a frame of width x height pixels
// was being made or rendered.
std::runtime_error frameMemoryError(std::int64_t width, std::int64_t height);

// A frame's size in pixels.
struct FrameSize {
    int width = 0;
    int height = 0;

    bool operator==(const FrameSize &) const = default;
};

// The size that text such as "1920x1080" gives, if ofx-render takes a frame
// of that size. Throws std::invalid_argument "bad size: TEXT: reason", which
// names the text as given.
FrameSize parseFrameSize(std::string_view text);
