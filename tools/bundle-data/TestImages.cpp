/*
 * Paints the bundle's test and guide images as 8-bit RGBA buffers. paint maps each pixel to
 * coordinates u, v in 0..1 and stores the colour a lambda gives there through setPixel and toByte,
 * fully opaque; the three ramps are such lambdas built on hueColour. zoneGuide instead starts from
 * blankImage's transparent black and fills only a framed strip of zone patches near the bottom.
 */
#include "TestImages.h"

#include "Colour.h"
#include "Zones.h"

#include <algorithm>
#include <cmath>

namespace {

// Intervals between the grey steps of the lightness ramp.
constexpr float kLightnessSteps = 10.0f;

std::uint8_t toByte(float value)
{
    // Clamps before scaling and rounds to nearest, so 0.5 becomes 127.5 and then 128.
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

void setPixel(RgbaImage &image, std::uint32_t x, std::uint32_t y, const Rgb &colour, std::uint8_t alpha)
{
    std::uint8_t *pixel = image.pixels.data() + 4 * (std::size_t{y} * image.width + x);
    pixel[0] = toByte(colour.r);
    pixel[1] = toByte(colour.g);
    pixel[2] = toByte(colour.b);
    pixel[3] = alpha;
}

RgbaImage blankImage(std::uint32_t width, std::uint32_t height)
{
    return RgbaImage{width, height, std::vector<std::uint8_t>(std::size_t{4} * width * height, 0)};
}

// An opaque image whose colour at each pixel comes from its position, both
// coordinates running from 0 at the first pixel to 1 at the last.
template <typename ColourAt>
RgbaImage paint(std::uint32_t width, std::uint32_t height, ColourAt colourAt)
{
    RgbaImage image = blankImage(width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        const float v = static_cast<float>(y) / static_cast<float>(height - 1);
        for (std::uint32_t x = 0; x < width; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(width - 1);
            setPixel(image, x, y, colourAt(u, v), 255);
        }
    }
    return image;
}

} // namespace

RgbaImage lightnessRamp(std::uint32_t width, std::uint32_t height)
{
    return paint(width, height, [](float u, float v) {
        // Lower half: floor(u·11) capped at 10, over 10, gives eleven levels; u = 0.5 gives
        // floor(5.5)/10 = 0.5, and u = 1 gives 11, capped to 10, so white.
        const float grey = v < 0.5f ? u : std::min(std::floor(u * (kLightnessSteps + 1.0f)), kLightnessSteps) / kLightnessSteps;
        return Rgb{grey, grey, grey};
    });
}

RgbaImage saturationRamp(std::uint32_t width, std::uint32_t height)
{
    return paint(width, height, [](float u, float v) {
        const Rgb hue = hueColour(std::min(u, 0.999f));
        const float saturation = 1.0f - v;
        // Mixes the hue towards white: v = 0 keeps the pure hue, v = 1 gives white.
        return Rgb{1.0f - saturation * (1.0f - hue.r), 1.0f - saturation * (1.0f - hue.g),
                   1.0f - saturation * (1.0f - hue.b)};
    });
}

RgbaImage toneMap(std::uint32_t width, std::uint32_t height)
{
    return paint(width, height, [](float u, float v) {
        const Rgb hue = hueColour(std::min(v, 0.999f));
        const auto tone = [u](float channel) {
            // The left half scales the hue up from black, the right half blends it to white; u =
            // 0.75 gives channel + (1 − channel)·0.5.
            return u < 0.5f ? channel * 2.0f * u : channel + (1.0f - channel) * (2.0f * u - 1.0f);
        };
        return Rgb{tone(hue.r), tone(hue.g), tone(hue.b)};
    });
}

RgbaImage zoneGuide(std::uint32_t width, std::uint32_t height)
{
    RgbaImage image = blankImage(width, height);
    const std::uint32_t margin = std::max<std::uint32_t>(height / 40, 1);
    const std::uint32_t border = std::max<std::uint32_t>(height / 360, 1);
    // At 1920×1080: margin 27, border 3, strip from y 945 up to 1053.
    const std::uint32_t top = height - margin - height / 10;
    const std::uint32_t bottom = height - margin;
    const std::uint32_t left = margin;
    const std::uint32_t right = width - margin;
    const auto bands = zoneBands();
    // Integer division: (1920 − 54) / 9 = 207, so 1863 columns are painted and the last 3 before
    // the right margin stay transparent.
    const std::uint32_t bandWidth = (right - left) / static_cast<std::uint32_t>(bands.size());

    for (std::uint32_t y = top; y < bottom; ++y) {
        for (std::uint32_t x = left; x < left + bandWidth * bands.size(); ++x) {
            const std::uint32_t band = (x - left) / bandWidth;
            const std::uint32_t inBand = (x - left) % bandWidth;
            const bool frame = y < top + border || y >= bottom - border || inBand < border ||
                               inBand >= bandWidth - border;
            setPixel(image, x, y, frame ? Rgb{} : bands[band].colour, 255);
        }
    }
    return image;
}
