#pragma once

#include "shared/Image.h"
#include "Util/NeverDestroyed.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>

// The process-wide store of test and overlay images, each decoded from the
// bundle archive and resized once per name and size, then kept unchanged
// until release: the pointers it hands out stay valid until then.
class ImageContainer {
public:
    static ImageContainer &getInstance();

    // The named image at width × height: the PNG itself at its own size,
    // else a Lanczos-resized copy whose alpha is 0 or 255 (covered where at
    // least half covered). A PNG that is missing or does not decode fails
    // with kOfxStatErrFatal and leaves nothing cached. A negative size keys
    // the image by its name alone.
    const Image *getImage(const std::string &fileName, int width, int height, bool flip);
    // Frees every image. For the unload action: no render may hold one then.
    void release();

private:
    friend class vexa::NeverDestroyed<ImageContainer>;
    ImageContainer() = default;

    std::mutex m_mutex;
    std::map<std::string, std::unique_ptr<const Image>> m_images;
};
