/*
 * Converts colours between RGB, HSL and a logarithmic l-alpha-beta space. It also packs colours
 * into a 32-bit pixel with ten bits per colour channel and two bits of alpha. RgbToHsl asserts
 * that its input lies in [0,1], while HslToRgb clamps each component instead. The A2BGR10
 * constructors scale floats or bytes to channel levels and pack red into the lowest bits, and the
 * accessors unpack and rescale.
 */
#include "Util/ColorConversions.h"

#include "Util/Assert.h"

#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace vexa {

namespace {

// Written row by row; glm stores columns.
glm::mat3 fromRows(glm::vec3 row0, glm::vec3 row1, glm::vec3 row2)
{
    return glm::transpose(glm::mat3(row0, row1, row2));
}

const glm::mat3 kMatRgbToLms =
    fromRows({0.3811f, 0.5783f, 0.0402f}, {0.1967f, 0.7244f, 0.0782f}, {0.0241f, 0.1288f, 0.8444f});
const glm::mat3 kLmsToLab1 = fromRows({0.57735026f, 0.0f, 0.0f}, {0.0f, 0.4082483f, 0.0f}, {0.0f, 0.0f, 0.70710677f});
const glm::mat3 kLmsToLab2 = fromRows({1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, -2.0f}, {1.0f, -1.0f, 0.0f});
// The product is formed once at static initialization: first sums and differences of the log LMS
// values, then per-row scaling.
const glm::mat3 kLmsToLab12 = kLmsToLab1 * kLmsToLab2;

// NaN becomes 1, so the conversion is total.
double limitToUnit(double value)
{
    return std::fmax(0.0, std::fmin(value, 1.0));
}

// vH is a hue position in sixths. v1 and v2 are the low and high channel levels. Example: v1 =
// 0.2, v2 = 0.8, vH = 0.5 gives 0.5.
double HueToRgb(double v1, double v2, double vH)
{
    // Callers pass 6H + 2 (up to 8) and 6H - 2 (down to -2), so a single wrap by 6 is enough.
    if (vH < 0)
        vH += 6;
    else if (vH > 6)
        vH -= 6;
    VEXA_ASSERT(0 <= vH && vH <= 6);
    if (vH < 1)
        return std::lerp(v1, v2, vH);
    if (vH < 3)
        return v2;
    if (vH < 4)
        return std::lerp(v1, v2, 4 - vH);
    return v1;
}

constexpr std::uint32_t kChannelMask = 0x3FF;
constexpr float kByteToChannel = 4.0117645f;  // 1023 / 255
constexpr float kChannelToByte = 0.24926686f; // 255 / 1023

// The integer part of value * scale, wrapped into the low bits of mask.
// Scaled values of 2^33 and more are whole multiples of 1024 in float, so the
// remainder in double is exact and small enough to convert.
std::uint32_t wrappedLevel(float value, float scale, std::uint32_t mask)
{
    // The product is formed in float, then truncated. Example with scale 1023: 0.5 gives 511. 1.5
    // gives 1534, which wraps to 510. -0.001 gives -1, which becomes 1023 after the mask.
    const double scaled = std::trunc(static_cast<double>(value * scale));
    const double wrapped = std::fmod(scaled, 1024.0);
    // Infinite or NaN input makes fmod return NaN, and the level becomes 0.
    if (std::isnan(wrapped))
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(wrapped)) & mask;
}

std::uint32_t nearestLevel(float value, float scale)
{
    // Rounds half up by adding 0.5 and truncating. Example: byte 128 * 4.0117645 = 513.506, which
    // gives 514.
    return static_cast<std::uint32_t>(value * scale + 0.5f);
}

} // namespace

glm::vec3 RgbToHsl(glm::vec3 rgb)
{
    const float min = std::min({rgb.r, rgb.g, rgb.b});
    const float max = std::max({rgb.r, rgb.g, rgb.b});
    VEXA_ASSERT(0 <= min && max <= 1);
    if (max == min)
        return {0.0f, 0.0f, min};

    const float L = std::midpoint(min, max);
    // Example: rgb (1,0,0) has L = 0.5, which is not below one half, so S = 1 / (2 - 1) = 1. H =
    // 0, so the result is (0, 1, 0.5).
    const float S = (max - min) / (L < 0.5f ? max + min : 2 - max - min);
    VEXA_ASSERT(0 <= S && S <= 1);

    const float d = max - min;
    float H;
    // Ties favour red, then green. Adding 6 when blue exceeds green moves a negative hue back into
    // [0,6].
    if (rgb.r >= rgb.g && rgb.r >= rgb.b)
        H = (rgb.g - rgb.b) / d + (rgb.b > rgb.g ? 6.0f : 0.0f);
    else if (rgb.g >= rgb.b)
        H = (rgb.b - rgb.r) / d + 2;
    else
        H = (rgb.r - rgb.g) / d + 4;
    VEXA_ASSERT(0 <= H && H <= 6);
    return {H / 6, S, L};
}

glm::vec3 HslToRgb(glm::vec3 hsl)
{
    const double H = limitToUnit(hsl.x);
    const double S = limitToUnit(hsl.y);
    const double L = limitToUnit(hsl.z);
    if (S == 0)
        return glm::vec3(static_cast<float>(L));

    // Example: H = 0, S = 1, L = 0.5 gives v2 = 1 and v1 = 0. The red, green and blue positions 2,
    // 0 and -2 (wrapped to 4) give 1, 0 and 0, so the result is (1,0,0).
    const double v2 = L < 0.5 ? L * (1 + S) : (L + S) - S * L;
    const double v1 = 2 * L - v2;
    VEXA_ASSERT(0 <= v2 && v2 <= 1);
    VEXA_ASSERT(0 <= v1 && v1 <= 1);
    return {static_cast<float>(HueToRgb(v1, v2, 6 * H + 2)), static_cast<float>(HueToRgb(v1, v2, 6 * H)),
            static_cast<float>(HueToRgb(v1, v2, 6 * H - 2))};
}

glm::vec3 RgbToLAlphaBeta(glm::vec3 rgb)
{
    const glm::vec3 lms = kMatRgbToLms * rgb;
    // Dividing log2 by 3.321928 gives log10(c + 1).
    const auto logLevel = [](float c) { return std::log2(c + 1.0f) / 3.321928f; };
    return kLmsToLab12 * glm::vec3(logLevel(lms.x), logLevel(lms.y), logLevel(lms.z));
}

// Red occupies bits 0-9, green 10-19, blue 20-29 and alpha 30-31. The inputs are not masked here,
// so each must already fit its field.
A2BGR10::A2BGR10(std::uint32_t red, std::uint32_t green, std::uint32_t blue, std::uint32_t alpha)
    : bits_(red | green << 10 | blue << 20 | alpha << 30)
{
}

// Alpha has two bits, so it is scaled by 3 and masked with 0x3.
A2BGR10::A2BGR10(glm::vec4 rgba)
    : A2BGR10(wrappedLevel(rgba.r, 1023.0f, kChannelMask), wrappedLevel(rgba.g, 1023.0f, kChannelMask),
              wrappedLevel(rgba.b, 1023.0f, kChannelMask), wrappedLevel(rgba.a, 3.0f, 0x3))
{
}

A2BGR10::A2BGR10(glm::vec3 rgb) : A2BGR10(glm::vec4(rgb, 1.0f)) {}

// Bytes carry no alpha, so alpha is set to the full level 3. Example: 255 * 4.0117645 + 0.5 gives
// 1023.
A2BGR10::A2BGR10(glm::u8vec3 rgb)
    : A2BGR10(nearestLevel(rgb.r, kByteToChannel), nearestLevel(rgb.g, kByteToChannel),
              nearestLevel(rgb.b, kByteToChannel), 3)
{
}

// Each assignment builds a fresh packed value with the matching constructor, so the same scaling
// and wrapping rules apply.
A2BGR10 &A2BGR10::operator=(glm::vec4 rgba)
{
    return *this = A2BGR10(rgba);
}

A2BGR10 &A2BGR10::operator=(glm::vec3 rgb)
{
    return *this = A2BGR10(rgb);
}

A2BGR10 &A2BGR10::operator=(glm::u8vec3 rgb)
{
    return *this = A2BGR10(rgb);
}

glm::vec4 A2BGR10::toRGBA() const
{
    return glm::vec4(toRGB(), static_cast<float>(alpha()) / 3.0f);
}

glm::vec3 A2BGR10::toRGB() const
{
    return glm::vec3(static_cast<float>(red()), static_cast<float>(green()), static_cast<float>(blue())) / 1023.0f;
}

glm::u8vec3 A2BGR10::toRGB24() const
{
    const auto byte = [](std::uint32_t level) {
        return static_cast<std::uint8_t>(nearestLevel(static_cast<float>(level), kChannelToByte));
    };
    // Example: level 1023 * 0.24926686 + 0.5 = 255.49, which gives 255.
    return {byte(red()), byte(green()), byte(blue())};
}

} // namespace vexa
