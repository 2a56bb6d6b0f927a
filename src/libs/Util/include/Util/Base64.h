#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexa {

// Standard alphabet, padded, in lines of 76 characters each ended by "\n".
// When the input length is a multiple of three the text ends with "\n" (so
// the empty input gives "\n"); otherwise it ends with the padded group.
// An input above 1610612735 bytes ends the process.
std::string base64encode(const std::vector<std::uint8_t> &bytes);

// The most characters base64encode writes for size bytes.
constexpr std::uint64_t base64EncodedSizeBound(std::uint64_t size)
{
    const std::uint64_t characters = (size + 2) / 3 * 4;
    return characters + characters / 76 + 1;
}

// Lenient: reads up to the end or the first NUL, skips every character
// outside the alphabet ("=" included, wherever it stands) and never fails.
std::vector<std::uint8_t> base64decode(const std::string &text);

} // namespace vexa
