#pragma once

#include "shared/PngDecode.h"

#include <cstdint>
#include <string>

// One 8-bit RGBA image: rows of width · 4 bytes without padding, R, G, B, A.
class Image {
public:
    // Decodes the PNG "test_images/" + fileName of the bundle archive, opening
    // the archive when needed, into the image's own pixels. An archive that
    // cannot be opened, a missing entry or a PNG that does not decode fails
    // with kOfxStatErrFatal and the reason logged: a render never shows an
    // empty image in its place. flip turns it upside down, first row last.
    Image(const std::string &fileName, bool flip);
    // An image of width × height whose bytes are all zero.
    Image(std::uint32_t width, std::uint32_t height);

    std::uint32_t getWidth() const { return m_width; }
    std::uint32_t getHeight() const { return m_height; }
    const std::uint8_t *getImageData() const { return m_pixels.get(); }
    std::uint8_t *getImageData() { return m_pixels.get(); }
    std::uint32_t getImageSize() const { return 4 * m_width * m_height; }

private:
    std::uint32_t m_width = 0;
    std::uint32_t m_height = 0;
    MallocBytes m_pixels;
};
