#include "ExrBlockCheck.h"

#include "ExrPartCheck.h"

#include <ImfChannelList.h>
#include <openexr.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

bool fillsShortBlocks(Imf::Compression compression)
{
    switch (compression) {
    case Imf::NO_COMPRESSION:
    case Imf::RLE_COMPRESSION:
    case Imf::ZIPS_COMPRESSION:
    case Imf::ZIP_COMPRESSION:
        return true;
    default:
        return false;
    }
}

// Whether the core library can find every block of the part: it refuses a
// band of many lines whose data is larger than a band that holds no line of
// a channel sampled less often than once a band, as a band of noise that
// holds one is, stored as it is.
bool coreFindsEveryBlock(const Imf::Header &header)
{
    const int lines = linesPerBlock(header.compression());
    for (auto channel = header.channels().begin(); channel != header.channels().end(); ++channel)
        if (lines > 1 && channel.channel().ySampling > lines)
            return false;
    return true;
}

// The whole multiple of sampling at or below y.
std::int64_t floorDiv(std::int64_t y, int sampling)
{
    return y >= 0 ? y / sampling : -((-y + sampling - 1) / sampling);
}

// What one channel of a scanline part takes on the lines that sample it.
struct ChannelLine {
    std::uint64_t bytes;
    int ySampling;
};

std::vector<ChannelLine> channelLines(const Imf::Header &header)
{
    const std::int64_t width = std::int64_t{header.dataWindow().max.x} - header.dataWindow().min.x + 1;
    std::vector<ChannelLine> lines;
    for (auto channel = header.channels().begin(); channel != header.channels().end(); ++channel) {
        const Imf::Channel &c = channel.channel();
        lines.push_back({std::uint64_t((c.type == Imf::HALF ? 2 : 4) * (width / c.xSampling)), c.ySampling});
    }
    return lines;
}

} // namespace

// The core library's view of the file, reading through the stream that
// OpenEXR's reader of whole files reads from.
struct ExrBlockCheck::Reader {
    std::istream &file;
    std::uintmax_t fileSize;
    Imf::Compression compression;
    // The channels of a scanline part, for the bytes of a band of lines.
    std::vector<ChannelLine> channels;
    exr_context_t context = nullptr;
    // What the core library last said went wrong.
    std::string error;

    static int64_t read(exr_const_context_t, void *reader, void *buffer, uint64_t size, uint64_t offset,
                        exr_stream_error_func_ptr_t)
    {
        Reader &self = *static_cast<Reader *>(reader);
        if (offset >= self.fileSize)
            return 0;
        self.file.clear();
        if (!self.file.seekg(std::streamoff(offset)))
            return -1;
        self.file.read(static_cast<char *>(buffer), std::streamsize(size));
        return self.file.gcount();
    }

    // The bytes the lines from first to last take, counted as OpenEXR's
    // reader of whole files counts them: a channel sampled every n lines
    // holds the lines whose number is a multiple of n, below the origin too,
    // which the core library miscounts in a band of many lines.
    std::uint64_t bandBytes(std::int64_t first, std::int64_t last) const
    {
        std::uint64_t bytes = 0;
        for (const ChannelLine &channel : channels)
            bytes += channel.bytes *
                     std::uint64_t(floorDiv(last, channel.ySampling) - floorDiv(first - 1, channel.ySampling));
        return bytes;
    }

    static int64_t size(exr_const_context_t, void *reader)
    {
        return int64_t(static_cast<Reader *>(reader)->fileSize);
    }

    static void keepError(exr_const_context_t context, exr_result_t code, const char *message)
    {
        void *reader = nullptr;
        if (exr_get_user_data(context, &reader) == EXR_ERR_SUCCESS && reader)
            static_cast<Reader *>(reader)->error = message ? message : exr_get_default_error_message(code);
    }

    // Runs a step of the core library, leaving the stream where the reader
    // of whole files expects it.
    template <class Step> exr_result_t call(Step step)
    {
        const std::streampos at = file.tellg();
        error.clear();
        const exr_result_t result = step();
        file.clear();
        file.seekg(at);
        return result;
    }

    // Throws what the core library said went wrong in a step that failed.
    void require(exr_result_t result, const std::string &what) const
    {
        if (result != EXR_ERR_SUCCESS)
            throw std::runtime_error(what + ": " + (error.empty() ? exr_get_default_error_message(result) : error));
    }

    // Decodes the block and refuses it where its data does not decode to
    // the bytes its pixels take.
    void check(const std::string &block, const exr_chunk_info_t &chunk)
    {
        if (chunk.packed_size == chunk.unpacked_size)
            return;
        const std::string data = "the data of " + block;
        const std::string need = " the " + std::to_string(chunk.unpacked_size) + " bytes its pixels take";
        if (compression == Imf::NO_COMPRESSION)
            throw std::runtime_error(data + " holds " + std::to_string(chunk.packed_size) + " bytes, not" + need);
        exr_decode_pipeline_t decode{};
        const exr_result_t result = call([&] {
            exr_result_t step = exr_decoding_initialize(context, 0, &chunk, &decode);
            if (step == EXR_ERR_SUCCESS)
                step = exr_decoding_choose_default_routines(context, 0, &decode);
            // Only the decompression, which checks the size; the pixels are
            // left to the reader of whole files.
            decode.unpack_and_convert_fn = nullptr;
            if (step == EXR_ERR_SUCCESS)
                step = exr_decoding_run(context, 0, &decode);
            return step;
        });
        exr_decoding_destroy(context, &decode);
        require(result, data + " does not decode to" + need);
    }
};

ExrBlockCheck::ExrBlockCheck(const std::string &path, std::istream &file, std::uintmax_t fileSize,
                             const Imf::Header &header)
{
    if (!fillsShortBlocks(header.compression()) || !coreFindsEveryBlock(header))
        return;
    reader_ = std::make_unique<Reader>(Reader{file, fileSize, header.compression(), channelLines(header), nullptr, {}});
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    init.user_data = reader_.get();
    init.read_fn = &Reader::read;
    init.size_fn = &Reader::size;
    init.error_handler_fn = &Reader::keepError;
    const exr_result_t started =
        reader_->call([&] { return exr_start_read(&reader_->context, path.c_str(), &init); });
    if (started != EXR_ERR_SUCCESS)
        exr_finish(&reader_->context);
    reader_->require(started, "OpenEXR's core library cannot read it");
}

ExrBlockCheck::~ExrBlockCheck()
{
    if (reader_)
        exr_finish(&reader_->context);
}

void ExrBlockCheck::checkLines(int y)
{
    if (!reader_)
        return;
    exr_chunk_info_t chunk{};
    reader_->require(reader_->call([&] { return exr_read_scanline_chunk_info(reader_->context, 0, y, &chunk); }),
                     "the lines from its line " + std::to_string(y) + " cannot be found");
    chunk.unpacked_size = reader_->bandBytes(chunk.start_y, std::int64_t{chunk.start_y} + chunk.height - 1);
    reader_->check("its lines " + std::to_string(chunk.start_y) + " to " +
                       std::to_string(chunk.start_y + chunk.height - 1),
                   chunk);
}

void ExrBlockCheck::checkTile(int x, int y)
{
    if (!reader_)
        return;
    exr_chunk_info_t chunk{};
    const std::string tile = "its tile (" + std::to_string(x) + ", " + std::to_string(y) + ")";
    reader_->require(reader_->call([&] { return exr_read_tile_chunk_info(reader_->context, 0, x, y, 0, 0, &chunk); }),
                     tile + " cannot be found");
    reader_->check(tile, chunk);
}
