#pragma once

// Which pixels of a frame-sized overlay image (a test or guide image) a row
// of the frame can read: the image may hold fewer bytes than the frame has
// pixels. Internal linkage, so that the batched kernel's instruction-set
// units each keep their own copy.

#include <cstdint>

namespace {

// The columns of one row that a frame-sized overlay image covers.
struct OverlayRow
{
    const std::uint8_t* row = nullptr;
    std::int64_t end = 0;

    OverlayRow(const std::uint8_t* image, std::uint32_t size, int y, int width, bool noOverlay)
    {
        if (size == 0 || noOverlay || y < 0 || width <= 0)
            return;
        // Pixel x of row y is inside the image while its four bytes are.
        const std::int64_t first = static_cast<std::int64_t>(y) * width;
        const std::int64_t available = static_cast<std::int64_t>(size / 4) - first;
        if (available <= 0)
            return; // the image ends before this row
        end = available < width ? available : width;
        row = image + 4 * first;
    }

    // Whether the image covers one of the lanes columns from x on.
    bool covers(std::int64_t x, int lanes) const { return x < end && x + lanes > 0; }

    // The pixel's bytes, or null when the image does not cover column x.
    const std::uint8_t* pixel(std::int64_t x) const { return x >= 0 && x < end ? row + 4 * x : nullptr; }
};

} // namespace
