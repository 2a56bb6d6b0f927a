#include "shared/Image.h"

#include "shared/BundleResources.h"
#include "shared/FileArchive.h"
#include "shared/Logger.h"
#include "shared/PngDecode.h"

#include <algorithm>

Image::Image(const std::string &fileName, bool flip)
{
    FileArchive &archive = openedBundleArchive();
    std::vector<std::uint8_t> bytes;
    if (!archive.readFile("test_images/" + fileName, bytes))
        return;
    DecodedPng png;
    std::string error;
    if (!decodePng(bytes, png, error)) {
        SPDLOG_LOGGER_ERROR(glLog::GetLogger(), "Unable to decode image {}: {}", fileName, error);
        return;
    }
    m_width = png.width;
    m_height = png.height;
    m_pixels = std::move(png.pixels);
    if (flip) {
        const std::size_t row = std::size_t{4} * m_width;
        for (std::size_t top = 0, bottom = m_height; top + 1 < bottom; ++top, --bottom)
            std::swap_ranges(m_pixels.begin() + top * row, m_pixels.begin() + (top + 1) * row,
                             m_pixels.begin() + (bottom - 1) * row);
    }
}

Image::Image(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t> &pixels)
    : m_width(width), m_height(height), m_pixels(pixels)
{
}
