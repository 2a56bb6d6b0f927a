/*
 * Writes small OpenEXR test files (scan-line, tiled, multi-part and deep) from FixtureImage
 * descriptions, then damages them byte by byte for the reader's tests. Each channel's samples come
 * from fixtureValue and sit four bytes apart in buffers held in a std::deque, whose elements keep
 * their addresses as more are pushed, so the slices handed to OpenEXR stay valid until the write
 * ends. Byte edits find an attribute by the bytes of its name and type, or the last pixel block
 * through OpenEXR's core library, and splice in new sizes or values. headerHoles and shortBlocks
 * build catalogues of such files once, each with a writer and the start of the error it should
 * bring.
 */
#include "ExrFixture.h"

#include <ImfChannelList.h>
#include <ImfChannelListAttribute.h>
#include <ImfDeepImageStateAttribute.h>
#include <ImfIDManifestAttribute.h>
#include <ImfDeepFrameBuffer.h>
#include <ImfDeepScanLineOutputFile.h>
#include <ImfDeepTiledOutputFile.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfPartType.h>
#include <ImfPreviewImage.h>
#include <ImfStringAttribute.h>
#include <ImfStringVectorAttribute.h>
#include <ImfTiledOutputFile.h>
#include <half.h>
#include <openexr.h>

#include <cstdint>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

Imath::Box2i boxOf(const PixelRect &rect)
{
    // Turns an origin and size into OpenEXR's inclusive corners: x 0 and width 4 give min 0 and
    // max 3; a width of 0 gives max below min.
    return {{rect.x, rect.y}, {rect.x + rect.width - 1, rect.y + rect.height - 1}};
}

namespace {

// The pixels of one channel, four bytes a pixel whatever its type.
std::vector<char> channelPixels(const FixtureChannel &channel, std::size_t count)
{
    // Every sample takes four bytes so that one x stride of 4 fits all types; a HALF fills the
    // first two and leaves the rest zero from the vector's initialization.
    std::vector<char> bytes(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        char *at = bytes.data() + i * 4;
        if (channel.type == Imf::UINT) {
            // UINT samples all take the channel's value converted to an integer, ignoring step;
            // other types ramp by step through fixtureValue.
            const auto value = std::uint32_t(channel.value);
            std::memcpy(at, &value, sizeof value);
        } else if (channel.type == Imf::HALF) {
            const half value(fixtureValue(channel, i));
            std::memcpy(at, &value, sizeof value);
        } else {
            const float value = fixtureValue(channel, i);
            std::memcpy(at, &value, sizeof value);
        }
    }
    return bytes;
}

std::size_t pixelCount(const FixtureImage &image)
{
    return std::size_t(image.dataWindow.width) * std::size_t(image.dataWindow.height);
}

// The pixels the channel samples in the image's data window.
std::size_t sampleCount(const FixtureImage &image, const FixtureChannel &channel)
{
    // Integer division drops a partial sample: width 5 at sampling 2 gives 2 columns.
    return std::size_t(image.dataWindow.width / channel.sampling) *
           std::size_t(image.dataWindow.height / channel.sampling);
}

Imf::Header headerOf(const FixtureImage &image)
{
    // Each channel takes its sampling in x and y alike.
    Imf::Header header(boxOf(image.displayWindow), boxOf(image.dataWindow), image.pixelAspectRatio);
    for (const FixtureChannel &channel : image.channels)
        header.channels().insert(channel.name, Imf::Channel(channel.type, channel.sampling, channel.sampling));
    return header;
}

// Where the pixel at the grid's origin would be, for OpenEXR, which indexes
// a slice by the grid's coordinates: without pointer arithmetic outside the
// pixels.
char *gridOrigin(void *pixels, std::size_t offset)
{
    // Example: a data window starting at x 10 with 4-byte samples needs an offset of 40, so the
    // address OpenEXR computes for x 10 is the buffer's first byte.
    return reinterpret_cast<char *>(reinterpret_cast<std::uintptr_t>(pixels) - offset);
}

// The image's channels, their pixels kept in storage: a flat channel's one
// row for every row.
Imf::FrameBuffer frameBufferOf(const FixtureImage &image, std::deque<std::vector<char>> &storage)
{
    Imf::FrameBuffer buffer;
    for (const FixtureChannel &channel : image.channels) {
        // Row length of the channel's subsampled grid: width 8 at sampling 2 holds 4 samples, 16
        // bytes.
        const std::size_t rowBytes = 4 * std::size_t(image.dataWindow.width / channel.sampling);
        if (channel.step == 0) {
            // Slice::Make would take a row stride of 0 for "the default".
            storage.push_back(channelPixels(channel, rowBytes / 4));
            // With a row stride of 0 the y coordinate adds nothing to the address, so only the
            // data window's x, in sampled columns, is subtracted from the origin.
            const std::size_t origin = 4 * std::size_t(image.dataWindow.x / channel.sampling);
            buffer.insert(channel.name, Imf::Slice(channel.type, gridOrigin(storage.back().data(), origin), 4, 0,
                                                   channel.sampling, channel.sampling));
            continue;
        }
        // A ramping channel stores every sample; Slice::Make takes the data window and offsets the
        // base itself.
        storage.push_back(channelPixels(channel, sampleCount(image, channel)));
        buffer.insert(channel.name, Imf::Slice::Make(channel.type, storage.back().data(), boxOf(image.dataWindow), 4,
                                                     rowBytes, channel.sampling, channel.sampling));
    }
    return buffer;
}

void writeTiles(const std::string &path, const Imf::Header &header, const Imf::FrameBuffer &buffer)
{
    Imf::TiledOutputFile file(path.c_str(), header);
    file.setFrameBuffer(buffer);
    // Every valid level of a one-level, mipmapped or ripmapped file gets all its tiles;
    // isValidLevel drops the x and y pairs a mipmap does not have.
    for (int ly = 0; ly < file.numYLevels(); ++ly)
        for (int lx = 0; lx < file.numXLevels(); ++lx)
            if (file.isValidLevel(lx, ly))
                file.writeTiles(0, file.numXTiles(lx) - 1, 0, file.numYTiles(ly) - 1, lx, ly);
}

// The deep frame buffer of the image's channels, one sample a pixel: each
// pixel's pointer to its sample in the channel's pixels kept in storage.
Imf::DeepFrameBuffer deepFrameBufferOf(const FixtureImage &image, std::deque<std::vector<char>> &storage,
                                       std::deque<std::vector<char *>> &samples,
                                       std::vector<unsigned> &sampleCounts)
{
    // origin counts the pixels before the data window's first one in a grid of the window's width,
    // scaled below to unsigned counts or to char pointers.
    const std::size_t width = std::size_t(image.dataWindow.width);
    const std::size_t origin = std::size_t(image.dataWindow.y) * width + std::size_t(image.dataWindow.x);
    // One sample a pixel; the counts, the pointer lists and the pixels must outlive the write, so
    // the caller owns all three.
    sampleCounts.assign(pixelCount(image), 1);
    Imf::DeepFrameBuffer buffer;
    buffer.insertSampleCountSlice(Imf::Slice(Imf::UINT, gridOrigin(sampleCounts.data(), origin * sizeof(unsigned)),
                                             sizeof(unsigned), sizeof(unsigned) * width));
    for (const FixtureChannel &channel : image.channels) {
        storage.push_back(channelPixels(channel, pixelCount(image)));
        std::vector<char *> &pointers = samples.emplace_back();
        // Each pixel's pointer leads to its four-byte sample; the deep slice's sample stride of 4
        // would step between samples of one pixel.
        for (std::size_t i = 0; i < pixelCount(image); ++i)
            pointers.push_back(storage.back().data() + 4 * i);
        buffer.insert(channel.name, Imf::DeepSlice(channel.type, gridOrigin(pointers.data(), origin * sizeof(char *)),
                                                   sizeof(char *), sizeof(char *) * width, 4));
    }
    return buffer;
}

} // namespace

float fixtureValue(const FixtureChannel &channel, std::size_t pixel)
{
    // Pixel is the row-major sample index: value 0.1 and step 0.01 give 0.13 at pixel 3.
    return channel.value + float(pixel) * channel.step;
}

void writeFixture(const std::string &path, const std::vector<FixtureImage> &parts)
{
    std::vector<Imf::Header> headers;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        // Parts are named part0, part1 and so on and all written as scan lines, since the parts of
        // one file need distinct names.
        Imf::Header header = headerOf(parts[p]);
        header.setName("part" + std::to_string(p));
        header.setType(Imf::SCANLINEIMAGE);
        headers.push_back(header);
    }
    Imf::MultiPartOutputFile file(path.c_str(), headers.data(), int(headers.size()));
    for (std::size_t p = 0; p < parts.size(); ++p) {
        // Each part's pixels are declared inside the loop, so they last until that part's
        // writePixels returns.
        std::deque<std::vector<char>> pixels;
        Imf::OutputPart part(file, int(p));
        part.setFrameBuffer(frameBufferOf(parts[p], pixels));
        // writePixels takes a line count; the data window's height covers every line.
        part.writePixels(parts[p].dataWindow.height);
    }
}

std::vector<float> readFixtureChannel(const std::string &path, const std::string &name)
{
    // Reads one channel as FLOAT over the whole data window, row by row, into width times height
    // values.
    Imf::InputFile file(path.c_str());
    const Imath::Box2i window = file.header().dataWindow();
    const std::size_t width = std::size_t(window.max.x - window.min.x + 1);
    std::vector<float> values(width * std::size_t(window.max.y - window.min.y + 1));
    Imf::FrameBuffer buffer;
    buffer.insert(name, Imf::Slice::Make(Imf::FLOAT, values.data(), window, sizeof(float), width * sizeof(float)));
    file.setFrameBuffer(buffer);
    file.readPixels(window.min.y, window.max.y);
    return values;
}

void writeFixture(const std::string &path, const FixtureImage &image, const FixtureLayout &layout)
{
    Imf::Header header = headerOf(image);
    // Compression, preview, chunk count and extra attributes all go into the header before the
    // output file is made from it.
    header.compression() = layout.compression;
    // The preview is square and its pixels are left as PreviewImage makes them.
    if (layout.previewSide)
        header.setPreviewImage(Imf::PreviewImage(unsigned(*layout.previewSide), unsigned(*layout.previewSide)));
    if (layout.chunkCount)
        header.setChunkCount(*layout.chunkCount);
    for (const auto &[name, attribute] : layout.attributes)
        header.insert(name, *attribute);
    std::deque<std::vector<char>> pixels;
    // Built before the branch, so scan-line and tiled files share one set of pixels.
    const Imf::FrameBuffer buffer = frameBufferOf(image, pixels);
    if (layout.tiles) {
        header.setTileDescription(*layout.tiles);
        writeTiles(path, header, buffer);
        return;
    }
    Imf::OutputFile file(path.c_str(), header);
    file.setFrameBuffer(buffer);
    file.writePixels(image.dataWindow.height);
}

void writeDeepFixture(const std::string &path, const FixtureImage &image, const std::string &type)
{
    Imf::Header header = headerOf(image);
    // Anything but DEEPTILE is written as deep scan lines.
    header.setType(type);
    header.compression() = Imf::ZIPS_COMPRESSION;
    std::deque<std::vector<char>> pixels;
    std::deque<std::vector<char *>> samples;
    std::vector<unsigned> sampleCounts;
    const Imf::DeepFrameBuffer buffer = deepFrameBufferOf(image, pixels, samples, sampleCounts);
    if (type == Imf::DEEPTILE) {
        // 8 by 8 tiles at one level, all written in one call.
        header.setTileDescription(Imf::TileDescription(8, 8));
        Imf::DeepTiledOutputFile file(path.c_str(), header);
        file.setFrameBuffer(buffer);
        file.writeTiles(0, file.numXTiles() - 1, 0, file.numYTiles() - 1);
        return;
    }
    Imf::DeepScanLineOutputFile file(path.c_str(), header);
    file.setFrameBuffer(buffer);
    file.writePixels(image.dataWindow.height);
}

namespace {

std::string bytesOf(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    // The whole file, read in binary mode so no byte is translated.
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const std::string &path, const std::string &bytes)
{
    // Truncates and rewrites the whole file, so a shorter or longer string changes its length.
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), std::streamsize(bytes.size()));
}

// Where the size of the attribute is in the bytes of a file.
std::size_t sizeOffset(const std::string &bytes, const std::string &path, const std::string &name,
                       const std::string &type)
{
    // Each attribute is stored as its null-terminated name, its null-terminated type, a four-byte
    // size and the value; the first match in the file is taken.
    const std::string nameAndType = name + '\0' + type + '\0';
    const std::size_t at = bytes.find(nameAndType);
    if (at == std::string::npos)
        throw std::runtime_error(path + " has no attribute " + name + " of type " + type);
    // Example: for chunkCount of type int the result points just past "chunkCount\0int\0", at the
    // size.
    return at + nameAndType.size();
}

// Overwrites what follows the attribute's name and type in the file's
// header: its size, then its value, little-endian.
template <std::size_t N>
void rewriteAttribute(const std::string &path, const std::string &name, const std::string &type,
                      const std::int32_t (&fields)[N])
{
    std::string bytes = bytesOf(path);
    // Only the 4 times N bytes from the size on are overwritten; the file keeps its length
    // whatever the new size claims.
    std::memcpy(bytes.data() + sizeOffset(bytes, path, name, type), fields, sizeof fields);
    writeBytes(path, bytes);
}

} // namespace

void claimPreviewSize(const std::string &path, int width, int height)
{
    // The size is the two dimensions plus four bytes a pixel, computed in 64 bits then cut to 32:
    // 16384 by 32767 gives 8 + 4 × 536854528 = 2147418120, the count the preview cases expect.
    rewriteAttribute(path, "preview", "preview", {std::int32_t(8 + 4 * std::int64_t{width} * height), width, height});
}

void claimDataWindow(const std::string &path, const Imath::Box2i &window)
{
    // A box2i is four int32 corners, 16 bytes, in the order min x, min y, max x, max y.
    rewriteAttribute(path, "dataWindow", "box2i", {16, window.min.x, window.min.y, window.max.x, window.max.y});
}

void claimAttributeSize(const std::string &path, const std::string &name, const std::string &type,
                        std::int32_t size)
{
    // Only the size changes; the value's bytes stay, so the attribute claims more or less than it
    // holds.
    rewriteAttribute(path, name, type, {size});
}

namespace {

// The size and value of the attribute, as bytes of the file.
std::string sizeAndValue(const std::string &bytes, std::size_t at)
{
    std::int32_t size = 0;
    std::memcpy(&size, bytes.data() + at, sizeof size);
    // The size field and that many bytes after it; substr stops at the end of the file if the size
    // claims more.
    return bytes.substr(at, sizeof size + std::size_t(size));
}

} // namespace

std::string attributeValue(const std::string &path, const std::string &name, const std::string &type)
{
    const std::string bytes = bytesOf(path);
    // Drops the four size bytes, leaving the value.
    return sizeAndValue(bytes, sizeOffset(bytes, path, name, type)).substr(sizeof(std::int32_t));
}

void replaceAttributeValue(const std::string &path, const std::string &name, const std::string &type,
                           const std::string &value)
{
    std::string bytes = bytesOf(path);
    const std::size_t at = sizeOffset(bytes, path, name, type);
    const auto size = std::int32_t(value.size());
    const std::string sizeBytes(reinterpret_cast<const char *>(&size), sizeof size);
    // The old size and value are swapped for the new ones, so the file grows or shrinks and every
    // later byte moves.
    bytes.replace(at, sizeAndValue(bytes, at).size(), sizeBytes + value);
    writeBytes(path, bytes);
}

namespace {

// Where the pixel data of the last block of a one-part fixture (its last
// band of lines, or the last tile of its full-resolution level) is in its
// bytes, found by OpenEXR's core library: offset and size.
std::pair<std::size_t, std::size_t> lastBlockData(const std::string &path)
{
    exr_context_t context = nullptr;
    exr_chunk_info_t chunk{};
    exr_context_initializer_t init = EXR_DEFAULT_CONTEXT_INITIALIZER;
    // Only part 0 is read.
    exr_result_t result = exr_start_read(&context, path.c_str(), &init);
    exr_storage_t storage{};
    if (result == EXR_ERR_SUCCESS)
        result = exr_get_storage(context, 0, &storage);
    if (result == EXR_ERR_SUCCESS && storage == EXR_STORAGE_TILED) {
        int32_t width = 0, height = 0, tileWidth = 0, tileHeight = 0;
        result = exr_get_level_sizes(context, 0, 0, 0, &width, &height);
        if (result == EXR_ERR_SUCCESS)
            result = exr_get_tile_sizes(context, 0, 0, 0, &tileWidth, &tileHeight);
        // The last tile of level (0, 0): width 4 with 2-wide tiles gives column 1, and height 40
        // with 16-high tiles gives row 39 / 16 = 2, the tile (1, 2) of shortBlocks' messages.
        if (result == EXR_ERR_SUCCESS)
            result = exr_read_tile_chunk_info(context, 0, (width - 1) / tileWidth, (height - 1) / tileHeight, 0, 0,
                                              &chunk);
    } else if (result == EXR_ERR_SUCCESS) {
        exr_attr_box2i_t window{};
        result = exr_get_data_window(context, 0, &window);
        if (result == EXR_ERR_SUCCESS)
            result = exr_read_scanline_chunk_info(context, 0, window.max.y, &chunk);
    }
    // The context is finished whether or not a step failed, before any error is thrown.
    exr_finish(&context);
    if (result != EXR_ERR_SUCCESS)
        throw std::runtime_error(path + ": " + exr_get_default_error_message(result));
    return {std::size_t(chunk.data_offset), std::size_t(chunk.packed_size)};
}

} // namespace

void replaceLastBlock(const std::string &path, const std::string &donor)
{
    std::string bytes = bytesOf(path);
    const auto [at, size] = lastBlockData(path);
    // The block must end the file, so its length can change without moving any other block the
    // offset table points to.
    if (at + size != bytes.size())
        throw std::runtime_error(path + " holds more after its last block");
    const auto [donorAt, donorSize] = lastBlockData(donor);
    const std::string data = bytesOf(donor).substr(donorAt, donorSize);
    const auto dataSize = std::int32_t(data.size());
    // The four bytes before a block's data hold its packed size; those and the data give way to
    // the donor's size and data, so the block claims its new size.
    bytes.replace(at - sizeof dataSize, sizeof dataSize + size,
                  std::string(reinterpret_cast<const char *>(&dataSize), sizeof dataSize) + data);
    writeBytes(path, bytes);
}

namespace {

// Takes the last byte, the null that ends a channel list, off the
// attribute's value.
void dropLastByte(const std::string &path, const std::string &name, const std::string &type)
{
    // A chlist of R, G and B holds three 18-byte entries (a one-letter name and its null, then 16
    // bytes of type, linear flag, reserved bytes and sampling) and a closing null, 55 bytes;
    // dropping the null leaves the 54 bytes the chlist cases cite.
    const std::string value = attributeValue(path, name, type);
    replaceAttributeValue(path, name, type, value.substr(0, value.size() - 1));
}

void writeRgb(const std::string &path, const FixtureLayout &layout)
{
    // R, G and B with their values, every other image field left at its default.
    writeFixture(path, FixtureImage{.channels = {{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}}}, layout);
}

} // namespace

const std::vector<DamagedFile> &headerHoles()
{
    // Built on every call, but only the first call's copy is captured, since holes is initialized
    // once.
    Imf::ChannelList rgb;
    for (const char *name : {"R", "G", "B"})
        rgb.insert(name, Imf::Channel(Imf::FLOAT));
    static const std::vector<DamagedFile> holes = {
        {"channels without the null that ends them", "channels-without-their-end.exr",
         [](const std::string &path) {
             writeRgb(path, {});
             dropLastByte(path, "channels", "chlist");
         },
         "its header: attribute 'channels' of type 'chlist' goes on past the 54 bytes it claims"},
        {"a channel list under another name without the null that ends it", "channel-list-without-its-end.exr",
         [rgb](const std::string &path) {
             writeRgb(path, {.attributes = {namedAttribute<Imf::ChannelListAttribute>("layers", rgb)}});
             dropLastByte(path, "layers", "chlist");
         },
         "its header: attribute 'layers' of type 'chlist' goes on past the 54 bytes it claims"},
        {"a deep image state whose size covers a string after it that claims 2 GiB",
         "deep-image-state-over-a-string.exr",
         [](const std::string &path) {
             writeRgb(path,
                      {.attributes = {namedAttribute<Imf::DeepImageStateAttribute>("deepImageState", Imf::DIS_TIDY),
                                      namedAttribute<Imf::StringAttribute>("deepImageStateNote", "x")}});
             // Both sizes are rewritten in place, so the file keeps its length while
             // deepImageState's claim reaches over the note.
             claimAttributeSize(path, "deepImageStateNote", "string", 0x7fffffff);
             // Its one byte, then the string's name, type, size and value.
             claimAttributeSize(path, "deepImageState", "deepImageState", 1 + 19 + 7 + 4 + 1);
         },
         "its header: attribute 'deepImageState' of type 'deepImageState' ends after 1 of the 32 bytes it claims"},
        {"an int whose size claims more than its value", "int-larger-than-its-value.exr",
         [](const std::string &path) {
             writeRgb(path, {.chunkCount = 1});
             // An int's value is 4 bytes; claiming 8 leaves 4 of the 8, as the message says.
             claimAttributeSize(path, "chunkCount", "int", 8);
         },
         "its header: attribute 'chunkCount' of type 'int' ends after 4 of the 8 bytes it claims"},
        {"an ID manifest, which OpenEXR reads past its size", "id-manifest.exr",
         [](const std::string &path) {
             writeRgb(path, {.attributes = {namedAttribute<Imf::IDManifestAttribute>(
                                 "manifest", Imf::CompressedIDManifest(Imf::IDManifest()))}});
         },
         "its header: attribute 'manifest' of type 'idmanifest' goes on past the "},
        {"a preview larger than the file", "preview-larger-than-the-file.exr",
         [](const std::string &path) {
             writeRgb(path, {.previewSide = 1});
             // The preview keeps its one pixel while its size and dimensions claim 2147418120
             // bytes.
             claimPreviewSize(path, 16384, 32767);
         },
         "its header: attribute 'preview' of type 'preview' claims 2147418120 bytes, and the file holds "},
        {"a preview larger than the file before a window of no pixels", "preview-before-an-empty-window.exr",
         [](const std::string &path) {
             writeRgb(path, {.previewSide = 1});
             claimPreviewSize(path, 16384, 32767);
             // min x 3 above max x 0 makes a window of no pixels.
             claimDataWindow(path, Imath::Box2i({3, 0}, {0, 1}));
         },
         "its header: attribute 'preview' of type 'preview' claims 2147418120 bytes, and the file holds "},
        {"a preview larger than the file after a chunk count larger than the file",
         "chunk-count-larger-than-the-file.exr",
         [](const std::string &path) {
             writeRgb(path, {.previewSide = 1, .chunkCount = 1});
             claimPreviewSize(path, 16384, 32767);
             // The chunk count's size is set to the byte count its message quotes, far past the
             // end of the file.
             claimAttributeSize(path, "chunkCount", "int", 0x73000004);
         },
         "its header: attribute 'chunkCount' of type 'int' claims 1929379844 bytes, and the file holds "},
        {"a string larger than the file", "string-larger-than-the-file.exr",
         [](const std::string &path) {
             writeRgb(path, {.attributes = {namedAttribute<Imf::StringAttribute>("note", "x")}});
             claimAttributeSize(path, "note", "string", 0x7fffffff);
         },
         "its header: attribute 'note' of type 'string' claims 2147483647 bytes, and the file holds "},
        {"a preview of more pixels than its size", "preview-of-more-pixels-than-its-size.exr",
         [](const std::string &path) {
             writeRgb(path, {.previewSide = 1});
             // 16384 x 32767 pixels, and one.
             replaceAttributeValue(path, "preview", "preview", std::string("\0\x40\0\0\xff\x7f\0\0\0\0\0\0", 12));
         },
         "its header: attribute 'preview' of type 'preview': "},
        {"a string of a string vector that claims 2 GiB", "string-vector-of-a-long-string.exr",
         [](const std::string &path) {
             writeRgb(path,
                      {.attributes = {namedAttribute<Imf::StringVectorAttribute>("views", Imf::StringVector{"x"})}});
             // The vector's value is replaced whole by these five bytes, and its size becomes 5.
             replaceAttributeValue(path, "views", "stringvector", "\xff\xff\xff\x7fx");
         },
         "its header: attribute 'views' of type 'stringvector': "},
        {"a header cut short", "header-cut-short.exr",
         [](const std::string &path) {
             writeRgb(path, {});
             // Cut to 100 bytes, the header ends partway.
             std::filesystem::resize_file(path, 100);
         },
         "its header: Early end of file"},
    };
    return holes;
}

const std::vector<DamagedFile> &shortBlocks()
{
    // Built once, on the first call.
    static const std::vector<DamagedFile> blocks = [] {
        // Flat, so that each compression packs it.
        FixtureImage image{.channels = {{"R", 0.1f, Imf::FLOAT, 0},
                                        {"G", 0.2f, Imf::FLOAT, 0},
                                        {"B", 0.3f, Imf::FLOAT, 0},
                                        {"A", 0.5f, Imf::FLOAT, 0}},
                           .dataWindow = {0, 0, 4, 40},
                           .displayWindow = {0, 0, 4, 40}};
        const auto shortened = [image](const FixtureLayout &layout) {
            return [image, layout](const std::string &path) {
                FixtureImage narrower = image;
                // The donor differs only in width, 3 pixels instead of 4, so its lines hold 48
                // bytes uncompressed where the original's hold 64: four FLOAT channels of 4 bytes.
                narrower.dataWindow.width = 3;
                const std::string donor = path + ".narrower";
                writeFixture(donor, narrower, layout);
                // The donor is written first, the original's last block is replaced from it, and
                // the donor is then removed.
                writeFixture(path, image, layout);
                replaceLastBlock(path, donor);
                std::filesystem::remove(donor);
            };
        };
        const auto scanlines = [](Imf::Compression compression) { return FixtureLayout{.compression = compression}; };
        const auto tiles = [](Imf::Compression compression) {
            return FixtureLayout{.compression = compression, .tiles = Imf::TileDescription(2, 16)};
        };
        // What ofx-render says of the block of lines 39, of lines 32 to 39,
        // or of the tile of lines 32 to 39 at the right: 64 bytes a line.
        const std::string line = "the data of its lines 39 to 39 ";
        const std::string band = "the data of its lines 32 to 39 ";
        const std::string tile = "the data of its tile (1, 2) ";
        const auto decodesTo = [](int bytes) {
            return "does not decode to the " + std::to_string(bytes) +
                   " bytes its pixels take: Decode pipeline unable to decompress data";
        };
        // Uncompressed, the donor's tile (1, 2) is 1 pixel wide, 1 × 16 × 8 = 128 bytes against
        // 256.
        return std::vector<DamagedFile>{
            {"a short band without compression", "short-band-none.exr", shortened(scanlines(Imf::NO_COMPRESSION)),
             line + "holds 48 bytes, not the 64 bytes its pixels take"},
            {"a short band of RLE", "short-band-rle.exr", shortened(scanlines(Imf::RLE_COMPRESSION)),
             line + decodesTo(64)},
            {"a short band of ZIPS", "short-band-zips.exr", shortened(scanlines(Imf::ZIPS_COMPRESSION)),
             line + decodesTo(64)},
            {"a short band of ZIP", "short-band-zip.exr", shortened(scanlines(Imf::ZIP_COMPRESSION)),
             band + decodesTo(512)},
            {"a short tile without compression", "short-tile-none.exr", shortened(tiles(Imf::NO_COMPRESSION)),
             tile + "holds 128 bytes, not the 256 bytes its pixels take"},
            {"a short tile of RLE", "short-tile-rle.exr", shortened(tiles(Imf::RLE_COMPRESSION)),
             tile + decodesTo(256)},
            {"a short tile of ZIPS", "short-tile-zips.exr", shortened(tiles(Imf::ZIPS_COMPRESSION)),
             tile + decodesTo(256)},
            {"a short tile of ZIP", "short-tile-zip.exr", shortened(tiles(Imf::ZIP_COMPRESSION)),
             tile + decodesTo(256)},
        };
    }();
    return blocks;
}
