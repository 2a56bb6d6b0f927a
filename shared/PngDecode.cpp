#include "shared/PngDecode.h"

#include <lodepng.h>

#include <dlfcn.h>

#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>

namespace {

// Debian ships the decoder as a shared library only. It is loaded on the
// first decode rather than linked, so that a host without it still loads the
// bundle and renders (its test images then stay empty). Debian builds it as
// C++, hence the mangled names.
constexpr const char *kLibrary = "liblodepng.so.0";
constexpr const char *kDecodeSymbol = "_Z21lodepng_decode_memoryPPhPjS1_PKhm16LodePNGColorTypej";
constexpr const char *kErrorTextSymbol = "_Z18lodepng_error_textj";

struct Decoder {
    decltype(&lodepng_decode_memory) decode = nullptr;
    decltype(&lodepng_error_text) errorText = nullptr;
    std::string unavailable; // why decode is null
};

const Decoder &decoder()
{
    static const Decoder loaded = [] {
        Decoder d;
        // Kept loaded until the process ends.
        void *library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
        if (!library) {
            const char *reason = dlerror();
            d.unavailable = reason ? reason : kLibrary;
            return d;
        }
        d.decode = reinterpret_cast<decltype(d.decode)>(dlsym(library, kDecodeSymbol));
        d.errorText = reinterpret_cast<decltype(d.errorText)>(dlsym(library, kErrorTextSymbol));
        if (!d.decode || !d.errorText) {
            d.decode = nullptr;
            d.unavailable = std::string(kLibrary) + " lacks its decoder";
        }
        return d;
    }();
    return loaded;
}

struct FreeDeleter {
    void operator()(unsigned char *pixels) const { std::free(pixels); }
};

} // namespace

bool decodePng(const std::vector<std::uint8_t> &bytes, DecodedPng &out, std::string &error)
{
    out = DecodedPng{};
    const Decoder &png = decoder();
    if (!png.decode) {
        error = png.unavailable;
        return false;
    }
    unsigned char *raw = nullptr;
    unsigned width = 0;
    unsigned height = 0;
    const unsigned code = png.decode(&raw, &width, &height, bytes.data(), bytes.size(), LCT_RGBA, 8);
    const std::unique_ptr<unsigned char, FreeDeleter> pixels(raw);
    if (code != 0) {
        error = png.errorText(code);
        return false;
    }
    const std::uint64_t size = std::uint64_t{4} * width * height;
    if (size > std::numeric_limits<std::uint32_t>::max()) {
        error = "image too large";
        return false;
    }
    out = DecodedPng{width, height, std::vector<std::uint8_t>(pixels.get(), pixels.get() + size)};
    return true;
}
