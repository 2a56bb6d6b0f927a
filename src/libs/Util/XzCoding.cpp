#include "CompressionCoders.h"
#include "GrowingDecode.h"

#include <algorithm>
#include <lzma.h>

namespace vexa {
namespace {

// What the largest standard preset (xz -9, a 64 MiB dictionary) needs to
// decode, with room for the decoder's own state. Our writer uses the default
// preset; a header that asks for more is refused instead of being allocated.
constexpr std::uint64_t kDecoderMemoryLimit = 65u << 20;

// The integrity check of the streams we write.
constexpr lzma_check kWrittenCheck = LZMA_CHECK_SHA256;
constexpr std::size_t kMinimumEncodeArea = 200;

class LzmaStream {
public:
    LzmaStream() = default;
    LzmaStream(const LzmaStream &) = delete;
    LzmaStream &operator=(const LzmaStream &) = delete;
    ~LzmaStream() { lzma_end(&stream); }

    lzma_stream stream = LZMA_STREAM_INIT;
};

DecodeStep toDecodeStep(lzma_ret result)
{
    switch (result) {
    case LZMA_STREAM_END:
        return DecodeStep::Finished;
    case LZMA_OK:
        return DecodeStep::Progressed;
    case LZMA_BUF_ERROR:
        return DecodeStep::Stalled;
    default:
        return DecodeStep::Failed;
    }
}

} // namespace

OptionalBytes decompressLZMA(ByteSpan data)
{
    if (data.empty() || data.size() > kMaxDecompressedSize)
        return std::nullopt;

    LzmaStream coder;
    lzma_stream &stream = coder.stream;
    if (lzma_stream_decoder(&stream, kDecoderMemoryLimit, 0) != LZMA_OK)
        return std::nullopt;
    stream.next_in = data.data();
    stream.avail_in = data.size();
    return decodeIntoGrowingArea(stream, data.size(),
                                 [&stream] { return toDecodeStep(lzma_code(&stream, LZMA_FINISH)); });
}

OptionalBytes compressLZMA(ByteSpan data)
{
    LzmaStream coder;
    lzma_stream &stream = coder.stream;
    if (lzma_easy_encoder(&stream, LZMA_PRESET_DEFAULT, kWrittenCheck) != LZMA_OK)
        return std::nullopt;

    std::vector<std::uint8_t> area(std::max(data.size() * 4, kMinimumEncodeArea));
    stream.next_in = data.data();
    stream.avail_in = data.size();
    stream.next_out = area.data();
    stream.avail_out = area.size();
    lzma_ret result;
    do {
        result = lzma_code(&stream, LZMA_FINISH);
    } while (result == LZMA_OK && stream.avail_out != 0);
    if (result != LZMA_STREAM_END)
        return std::nullopt;
    area.resize(stream.total_out);
    return area;
}

} // namespace vexa
