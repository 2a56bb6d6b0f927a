#pragma once

// The output loop shared by the XZ and deflate decoders. Neither knows the
// decoded size in advance, so the output area doubles whenever it fills, up
// to exactly kMaxDecompressedSize. Both libraries answer a truncated input
// and a full area with the same "no progress" code; only a really full area
// grows, so a broken stream fails at once instead of being retried up to the
// limit.

#include "Util/Compression.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace vexa {

enum class DecodeStep { Finished, Progressed, Stalled, Failed };

// Stream is a zlib or liblzma stream whose input is already set; step runs
// the library's decode call once and names its outcome.
template <typename Stream, typename Step>
std::optional<std::vector<std::uint8_t>> decodeIntoGrowingArea(Stream &stream, std::size_t initialSize, Step step)
{
    std::vector<std::uint8_t> area(std::min(initialSize, kMaxDecompressedSize));
    for (;;) {
        // The area never passes kMaxDecompressedSize, which fits both
        // libraries' counts.
        stream.next_out = area.data() + stream.total_out;
        stream.avail_out = static_cast<decltype(stream.avail_out)>(area.size() - stream.total_out);
        // A full area is not yet the end: the stream's trailer may still be
        // read without any room, so a stream of exactly the cap finishes.
        DecodeStep result;
        do {
            result = step();
        } while (result == DecodeStep::Progressed);

        if (result == DecodeStep::Finished) {
            area.resize(stream.total_out);
            return area;
        }
        if (result == DecodeStep::Failed || stream.avail_out != 0 || area.size() == kMaxDecompressedSize)
            return std::nullopt;
        area.resize(std::min(area.size() * 2, kMaxDecompressedSize));
    }
}

} // namespace vexa
