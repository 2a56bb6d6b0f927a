/*
 * Checks a PNG's image data chunks by feeding them in order through one zlib inflate stream and
 * counting the inflated bytes without keeping them. Any error, output beyond size, a stream that
 * never ends or a total short of size fails the check.
 */
#include "shared/PngImageData.h"

#include "Spdlog/Format.h"

#include <zlib.h>

#include <array>
#include <memory>

namespace {

struct EndInflate {
    void operator()(z_stream *stream) const noexcept { inflateEnd(stream); }
};

} // namespace

bool checkPngImageData(const std::vector<PngChunk> &chunks, std::uint64_t size, std::string &error)
{
    z_stream stream{};
    if (inflateInit(&stream) != Z_OK) {
        error = "out of memory for the PNG's image data";
        return false;
    }
    // The deleter only calls inflateEnd on this stack stream, so the state inflateInit allocated
    // is released on every return after it.
    const std::unique_ptr<z_stream, EndInflate> ending(&stream);
    std::array<Bytef, 16384> scratch;
    std::uint64_t inflated = 0;
    bool ended = false;
    for (const PngChunk &chunk : chunks) {
        if (chunk.type() != "IDAT")
            continue;
        // The chunk walk lists only image data chunks that hold data.
        if (ended) {
            error = "PNG image data goes on after its compressed stream";
            return false;
        }
        // The chunk walk holds the whole PNG under 2 GiB, so a length fits.
        stream.next_in = const_cast<Bytef *>(chunk.data().data());
        stream.avail_in = static_cast<uInt>(chunk.data().size());
        // Until the chunk is used up and the last call left room: inflate
        // may hold back output that did not fit.
        do {
            stream.next_out = scratch.data();
            stream.avail_out = scratch.size();
            const int status = inflate(&stream, Z_NO_FLUSH);
            // Checked after every call, not once at the end, so a stream that inflates far past
            // size stops as soon as it passes it. With a size of 100, a first round that fills all
            // 16384 scratch bytes fails at once.
            inflated += scratch.size() - stream.avail_out;
            if (inflated > size) {
                error = fmt::format("PNG image data inflates to more than the {} bytes its header's size needs", size);
                return false;
            }
            if (status == Z_STREAM_END) {
                ended = true;
            } else if (status == Z_NEED_DICT || status == Z_DATA_ERROR) {
                error = fmt::format("PNG image data does not inflate: {}",
                                    stream.msg != nullptr ? stream.msg : "it needs a preset dictionary");
                return false;
            } else if (status == Z_MEM_ERROR) {
                error = "out of memory for the PNG's image data";
                return false;
            }
        } while (!ended && (stream.avail_in > 0 || stream.avail_out == 0));
        // Input left in this chunk after Z_STREAM_END means bytes follow the stream within the
        // same chunk.
        if (stream.avail_in > 0) {
            error = "PNG image data goes on after its compressed stream";
            return false;
        }
    }
    if (!ended) {
        error = "PNG image data cut short";
        return false;
    }
    // Catches a stream that ends below size. By this point inflate has already matched the zlib
    // checksum, since a mismatch comes back as Z_DATA_ERROR instead of Z_STREAM_END.
    if (inflated != size) {
        error = fmt::format("PNG image data inflates to {} bytes, its header's size needs {}", inflated, size);
        return false;
    }
    return true;
}
