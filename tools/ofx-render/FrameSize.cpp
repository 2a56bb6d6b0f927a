/*
 * Decides whether a width and height make a frame ofx-render takes, giving the reason as text or
 * an empty string. It also parses WIDTHxHEIGHT text through the same check, so a size typed as
 * text and a file's data window are refused alike.
 */
#include "FrameSize.h"

#include <charconv>
#include <optional>

namespace {

std::string describe(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// A side written as a whole number and nothing else, read without the locale.
std::optional<std::int64_t> sideOf(std::string_view text)
{
    std::int64_t side = 0;
    // from_chars takes no plus sign or leading space. An overflowing number gives nothing, and so
    // does any text left after the digits.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return side;
}

} // namespace

std::string frameSizeRefusal(std::int64_t width, std::int64_t height)
{
    if (width <= 0 || height <= 0)
        return describe(width, height) + " are no frame";
    if (width > kMaxFrameSide || height > kMaxFrameSide)
        return describe(width, height) + " are more than the " + std::to_string(kMaxFrameSide) +
               " pixels a side of the largest frame ofx-render takes";
    // This runs after the sides are checked, so both sides are at most kMaxFrameSide when they are
    // multiplied.
    if (width * height > kMaxFramePixels)
        return describe(width, height) + " are more than the " + std::to_string(kMaxFramePixels) +
               " pixels of the largest frame ofx-render takes";
    return {};
}

std::runtime_error frameMemoryError(std::int64_t width, std::int64_t height)
{
    return std::runtime_error("not enough memory for a frame of " + describe(width, height));
}

FrameSize parseFrameSize(std::string_view text)
{
    const std::string bad = "bad size: " + std::string(text) + ": ";
    // The first x splits the text: "1920x1080" gives 1920 and 1080. "1920x1080x2" leaves "1080x2"
    // as the height, which sideOf refuses.
    const std::size_t x = text.find('x');
    const std::optional<std::int64_t> width = x == text.npos ? std::nullopt : sideOf(text.substr(0, x));
    const std::optional<std::int64_t> height = x == text.npos ? std::nullopt : sideOf(text.substr(x + 1));
    if (!width || !height)
        throw std::invalid_argument(bad + "it takes WIDTHxHEIGHT, two whole numbers of pixels such as 1920x1080");
    if (const std::string refusal = frameSizeRefusal(*width, *height); !refusal.empty())
        throw std::invalid_argument(bad + refusal);
    return {int(*width), int(*height)};
}
