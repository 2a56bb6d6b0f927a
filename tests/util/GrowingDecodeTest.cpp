// The output-area rule of the XZ and deflate decoders, driven by a scripted
// decoder so that the sizes of the area can be watched directly.

#include "../../src/libs/Util/GrowingDecode.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The three members the loop uses, named as zlib and liblzma name them.
struct FakeStream {
    std::uint8_t *next_out = nullptr;
    std::size_t avail_out = 0;
    std::size_t total_out = 0;
};

// Writes `length` bytes in chunks as the area allows, then either reaches
// the end of its stream or, when `truncated`, runs out of input and stalls.
struct ScriptedDecoder {
    FakeStream &stream;
    std::size_t length;
    bool truncated;
    std::size_t largestArea = 0;
    int stalls = 0;

    vexa::DecodeStep operator()()
    {
        largestArea = std::max(largestArea, stream.total_out + stream.avail_out);
        const std::size_t chunk = std::min({stream.avail_out, length - stream.total_out, std::size_t(4096)});
        std::fill_n(stream.next_out, chunk, std::uint8_t(0xAB));
        stream.next_out += chunk;
        stream.avail_out -= chunk;
        stream.total_out += chunk;
        if (stream.total_out < length)
            return chunk > 0 ? vexa::DecodeStep::Progressed : vexa::DecodeStep::Stalled;
        if (!truncated)
            return vexa::DecodeStep::Finished;
        ++stalls;
        return vexa::DecodeStep::Stalled;
    }
};

TEST(GrowingDecode, AreaDoublesOnlyWhileItFills)
{
    struct Row {
        const char *name;
        std::size_t initial, length;
        bool truncated;
        bool decoded;
        std::size_t largestArea;
    };
    const Row rows[] = {
        {"fits the first area", 1000, 700, false, true, 1000},
        {"needs two doublings", 1000, 3500, false, true, 4000},
        {"exactly fills the first area", 1000, 1000, false, true, 1000},
        // The fault this guards against: a stream that stops early used to
        // be decoded again in ever larger areas up to the cap.
        {"truncated within the first area", 1000, 700, true, false, 1000},
        {"truncated after one doubling", 1000, 1500, true, false, 2000},
        // A doubling that would pass the cap stops at it instead.
        {"ends at the cap", vexa::kMaxDecompressedSize / 2 + 1, vexa::kMaxDecompressedSize, false, true,
         vexa::kMaxDecompressedSize},
        {"would pass the cap", vexa::kMaxDecompressedSize / 2 + 1, vexa::kMaxDecompressedSize + 10, false, false,
         vexa::kMaxDecompressedSize},
        {"first area beyond the cap", vexa::kMaxDecompressedSize + 10, 100, false, true, vexa::kMaxDecompressedSize},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        FakeStream stream;
        ScriptedDecoder decoder{stream, row.length, row.truncated};
        const auto result = vexa::decodeIntoGrowingArea(stream, row.initial, std::ref(decoder));
        EXPECT_EQ(result.has_value(), row.decoded);
        if (result) {
            EXPECT_EQ(result->size(), row.length);
        }
        EXPECT_EQ(decoder.largestArea, row.largestArea);
        EXPECT_LE(decoder.stalls, 1);
    }
}

TEST(GrowingDecode, LibraryErrorEndsAtOnce)
{
    FakeStream stream;
    int calls = 0;
    const auto result = vexa::decodeIntoGrowingArea(stream, 100, [&calls] {
        ++calls;
        return vexa::DecodeStep::Failed;
    });
    EXPECT_FALSE(result.has_value());
    EXPECT_EQ(calls, 1);
}

} // namespace
