/*
 * Loads one RGBA image, either decoded from the bundle archive's PNG under "test_images/" or
 * allocated all zero; a missing entry or undecodable PNG stops with a fatal status naming the
 * file, and the decoded pixels are moved in, not copied.
 */
#include "shared/Image.h"

#include "shared/BundleResources.h"
#include "shared/FileArchive.h"
#include "Spdlog/Format.h"

#include <algorithm>
#include <new>

Image::Image(const std::string &fileName, bool flip)
{
    FileArchive &archive = openedBundleArchive();
    std::vector<std::uint8_t> bytes;
    if (!archive.readFile("test_images/" + fileName, bytes))
        failWithFatalStatus(fmt::format("Unable to load image {}: the bundle's archive lacks it", fileName));
    DecodedPng png;
    std::string error;
    if (!decodePng(bytes, png, error))
        failWithFatalStatus(fmt::format("Unable to decode image {}: {}", fileName, error));
    m_width = png.width;
    m_height = png.height;
    m_pixels = std::move(png.pixels);
    if (flip) {
        const std::size_t row = std::size_t{4} * m_width;
        std::uint8_t *pixels = m_pixels.get();
        // Swaps row top with row bottom − 1 and walks inward until they meet: for height 5 it
        // swaps rows 0↔4 and 1↔3 and leaves row 2; heights 0 and 1 swap nothing.
        for (std::size_t top = 0, bottom = m_height; top + 1 < bottom; ++top, --bottom)
            std::swap_ranges(pixels + top * row, pixels + (top + 1) * row, pixels + (bottom - 1) * row);
    }
}

Image::Image(std::uint32_t width, std::uint32_t height)
    : m_width(width), m_height(height),
      m_pixels(static_cast<std::uint8_t *>(std::calloc(std::size_t{4} * width * height, 1)))
{
    // calloc may give null for zero bytes, so only a null buffer for a non-empty image is an
    // allocation failure.
    if (!m_pixels && getImageSize() != 0)
        throw std::bad_alloc();
}
