#include "shared/ImageContainer.h"

#include "shared/LanczosResize.h"
#include "Util/NeverDestroyed.h"
#include "Spdlog/Format.h"

#include <limits>
#include <stdexcept>

namespace {

std::string cacheKey(const std::string &fileName, int width, int height)
{
    if (width < 0 || height < 0)
        return fileName;
    return fmt::format("{}_{}x{}", fileName, width, height);
}

// An overlay pixel with any alpha replaces the frame's pixel outright, and
// Lanczos ringing leaves a little alpha a pixel or two outside every drawn
// edge. A resized pixel therefore covers the frame only where at least half
// of it is covered, and then wholly; its colours stay as resized.
void coverWholePixelsOnly(Image &image)
{
    std::uint8_t *pixels = image.getImageData();
    for (std::size_t alpha = 3; alpha < image.getImageSize(); alpha += 4)
        pixels[alpha] = pixels[alpha] >= 128 ? 255 : 0;
}

} // namespace

ImageContainer &ImageContainer::getInstance()
{
    // Renders may read an image while the process exits.
    static vexa::NeverDestroyed<ImageContainer> instance;
    return instance.get();
}

void ImageContainer::release()
{
    std::lock_guard lock(m_mutex);
    m_images.clear();
}

const Image *ImageContainer::getImage(const std::string &fileName, int width, int height, bool flip)
{
    std::lock_guard lock(m_mutex);
    const std::string key = cacheKey(fileName, width, height);
    if (const auto found = m_images.find(key); found != m_images.end())
        return found->second.get();

    auto decoded = std::make_unique<Image>(fileName, flip);
    if (static_cast<std::int64_t>(decoded->getWidth()) != width ||
        static_cast<std::int64_t>(decoded->getHeight()) != height) {
        const std::uint32_t targetWidth = width > 0 ? static_cast<std::uint32_t>(width) : 0;
        const std::uint32_t targetHeight = height > 0 ? static_cast<std::uint32_t>(height) : 0;
        // The render block counts an image's bytes in 32 bits.
        if (std::uint64_t{4} * targetWidth * targetHeight > std::numeric_limits<std::int32_t>::max())
            throw std::length_error(fmt::format("image size {}x{} too large", width, height));
        auto resized = std::make_unique<Image>(targetWidth, targetHeight);
        if (resized->getImageSize() != 0) {
            resizeLanczos3(decoded->getImageData(), decoded->getWidth(), decoded->getHeight(),
                           resized->getImageData(), targetWidth, targetHeight);
            coverWholePixelsOnly(*resized);
        }
        decoded = std::move(resized);
    }
    return m_images.emplace(key, std::move(decoded)).first->second.get();
}
