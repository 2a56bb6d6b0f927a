#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One 8-bit RGBA image: rows of width · 4 bytes without padding, R, G, B, A.
class Image {
public:
    // Decodes the PNG "test_images/" + fileName of the bundle archive, opening
    // the archive when needed (kOfxStatErrFatal when it cannot be). A missing
    // entry or a PNG that does not decode gives an empty 0 × 0 image, with
    // the reason logged. flip turns it upside down, first row last.
    Image(const std::string &fileName, bool flip);
    Image(std::uint32_t width, std::uint32_t height, const std::vector<std::uint8_t> &pixels);

    std::uint32_t getWidth() const { return m_width; }
    std::uint32_t getHeight() const { return m_height; }
    const std::uint8_t *getImageData() const { return m_pixels.data(); }
    std::uint32_t getImageSize() const { return static_cast<std::uint32_t>(m_pixels.size()); }

private:
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    std::vector<std::uint8_t> m_pixels;
};
