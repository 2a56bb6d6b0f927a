// The OpenEXR frames ofx-render reads.

#include "Frame.h"

#include "FuzzInput.h"

#include <stdexcept>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    try {
        const Frame frame = readExr(fuzz::asFile(data, size, ".exr"));
        fuzz::require(frame.pixels.size() ==
                      std::size_t(frame.dataWindow.width) * std::size_t(frame.dataWindow.height) * 4);
    } catch (const std::runtime_error &) {
        // A file it cannot read is reported with its reason.
    }
    return 0;
}
