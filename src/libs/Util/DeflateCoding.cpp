#include "CompressionCoders.h"
#include "GrowingDecode.h"

#include "Util/checked_int_cast"

#include <zlib.h>

namespace vexa {
namespace {

// Raw deflate: negative window bits leave out the zlib header and trailer.
constexpr int kRawDeflateWindowBits = -15;
constexpr int kCompressionLevel = 9;
constexpr int kMemoryLevel = 8;
constexpr std::size_t kInitialExpansion = 4;

// A zlib stream that is ended on every way out once its set-up succeeded.
class ZStream {
public:
    using EndFunction = int (*)(z_streamp);
    explicit ZStream(EndFunction end) : m_end(end) {}
    ZStream(const ZStream &) = delete;
    ZStream &operator=(const ZStream &) = delete;
    ~ZStream()
    {
        if (ready)
            m_end(&stream);
    }

    z_stream stream{};
    bool ready = false;

private:
    EndFunction m_end;
};

void pointInputAt(z_stream &stream, ByteSpan data)
{
    // zlib never writes through next_in; its type just predates const.
    stream.next_in = const_cast<Bytef *>(data.data());
    stream.avail_in = checked_int_cast<unsigned int>(data.size());
}

DecodeStep toDecodeStep(int result)
{
    switch (result) {
    case Z_STREAM_END:
        return DecodeStep::Finished;
    case Z_OK:
        return DecodeStep::Progressed;
    case Z_BUF_ERROR:
        return DecodeStep::Stalled;
    default:
        return DecodeStep::Failed;
    }
}

} // namespace

OptionalBytes decompressDeflate(ByteSpan data)
{
    // Stored blocks make a valid stream slightly longer than its output, so
    // only input beyond the cap is sure to decode past it.
    if (data.empty() || data.size() > kMaxDecompressedSize)
        return std::nullopt;

    ZStream inflater(inflateEnd);
    z_stream &stream = inflater.stream;
    inflater.ready = inflateInit2(&stream, kRawDeflateWindowBits) == Z_OK;
    if (!inflater.ready)
        return std::nullopt;
    pointInputAt(stream, data);
    return decodeIntoGrowingArea(stream, data.size() * kInitialExpansion,
                                 [&stream] { return toDecodeStep(inflate(&stream, Z_FINISH)); });
}

OptionalBytes compressDeflate(ByteSpan data)
{
    // Twice the input is the whole area: there is no second attempt, so
    // inputs too small to hold their own deflate framing give no result.
    std::vector<std::uint8_t> area(data.size() * 2);
    ZStream deflater(deflateEnd);
    z_stream &stream = deflater.stream;
    deflater.ready = deflateInit2(&stream, kCompressionLevel, Z_DEFLATED, kRawDeflateWindowBits, kMemoryLevel,
                                  Z_DEFAULT_STRATEGY) == Z_OK;
    if (!deflater.ready)
        return std::nullopt;
    pointInputAt(stream, data);
    stream.next_out = area.data();
    stream.avail_out = checked_int_cast<unsigned int>(area.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END)
        return std::nullopt;
    area.resize(stream.total_out);
    return area;
}

} // namespace vexa
