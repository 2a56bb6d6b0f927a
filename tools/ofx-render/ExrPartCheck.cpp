#include "ExrPartCheck.h"

#include "FrameSize.h"

#include <ImfChannelList.h>
#include <ImfHeader.h>
#include <ImfPartType.h>
#include <ImfTileDescription.h>
#include <ImathBox.h>

#include <algorithm>
#include <stdexcept>

namespace {

// What the decoder holds for a block, every channel of the file decoded, may
// take this many times the memory of the frame it is read into, four floats
// a pixel: room for a file of many layers, of which the picture is a few
// channels.
constexpr double kBlockFrames = 4;
constexpr double kFrameBytesPerPixel = 4 * sizeof(float);
// And a block may take this much whatever the frame: a 2048 x 2048 tile of
// four float channels, or 256 lines of 16384 of them. Cropped data windows
// and proxies of renders with many AOVs (a 1920 x 400 window of 60 half
// channels in DWAB's bands of 256 lines) stay well within it.
constexpr double kBlockBytesOfAnyFrame = 64 << 20;

// At most how many times its stored size the pixel data of a compression
// decodes to, rounded up: deflate ends near 1032; PXR24 packs floats into
// three bytes before deflate; DWA codes a flat 8 x 8 block as one value
// before deflate, and stands for any compression not listed.
double maxExpansion(Imf::Compression compression)
{
    switch (compression) {
    case Imf::NO_COMPRESSION:
        return 1;
    case Imf::RLE_COMPRESSION:
        return 64;
    case Imf::B44_COMPRESSION:
    case Imf::B44A_COMPRESSION:
        return 16;
    case Imf::ZIPS_COMPRESSION:
    case Imf::ZIP_COMPRESSION:
    case Imf::PIZ_COMPRESSION:
        return 1100;
    case Imf::PXR24_COMPRESSION:
        return 1500;
    default:
        return 64 * 1100;
    }
}

// How many blocks of memory the decoder of a compression holds while it
// decodes one: DWA holds about five where it sends channels through its
// run-length path, and stands for any compression not listed.
double blocksHeld(Imf::Compression compression)
{
    switch (compression) {
    case Imf::NO_COMPRESSION:
    case Imf::RLE_COMPRESSION:
    case Imf::ZIPS_COMPRESSION:
    case Imf::ZIP_COMPRESSION:
    case Imf::PIZ_COMPRESSION:
    case Imf::PXR24_COMPRESSION:
    case Imf::B44_COMPRESSION:
    case Imf::B44A_COMPRESSION:
        return 1;
    default:
        return 5;
    }
}

} // namespace

int linesPerBlock(Imf::Compression compression)
{
    switch (compression) {
    case Imf::NO_COMPRESSION:
    case Imf::RLE_COMPRESSION:
    case Imf::ZIPS_COMPRESSION:
        return 1;
    case Imf::ZIP_COMPRESSION:
    case Imf::PXR24_COMPRESSION:
        return 16;
    case Imf::PIZ_COMPRESSION:
    case Imf::B44_COMPRESSION:
    case Imf::B44A_COMPRESSION:
    case Imf::DWAA_COMPRESSION:
        return 32;
    default:
        return 256;
    }
}

namespace {

// The bytes the file's channels take per pixel when decoded (at least one,
// so that a file without channels cannot claim a window for free).
double decodedBytesPerPixel(const Imf::ChannelList &channels)
{
    double bytes = 0;
    for (auto channel = channels.begin(); channel != channels.end(); ++channel) {
        const Imf::Channel &c = channel.channel();
        bytes += (c.type == Imf::HALF ? 2.0 : 4.0) / (double(c.xSampling) * double(c.ySampling));
    }
    return std::max(bytes, 1.0);
}

std::string describe(std::int64_t width, std::int64_t height)
{
    return std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

struct Extent {
    std::int64_t width;
    std::int64_t height;
};

Extent windowOf(const Imf::Header &header)
{
    const Imath::Box2i window = header.dataWindow();
    return {std::int64_t{window.max.x} - window.min.x + 1, std::int64_t{window.max.y} - window.min.y + 1};
}

bool isTiled(const Imf::Header &header)
{
    return header.hasType() ? header.type() == Imf::TILEDIMAGE : header.hasTileDescription();
}

// The pixels OpenEXR decodes at once, which it holds however few of them the
// window has: a tile, or a band of the window's width.
Extent blockOf(const Imf::Header &header, const Extent &window)
{
    if (isTiled(header))
        return {header.tileDescription().xSize, header.tileDescription().ySize};
    return {window.width, linesPerBlock(header.compression())};
}

std::string blockName(const Imf::Header &header, const Extent &block)
{
    if (isTiled(header))
        return "of its tiles of " + describe(block.width, block.height);
    return "band of " + std::to_string(block.height) + " lines that its compression decodes at once";
}

void checkType(const Imf::Header &header)
{
    if (header.hasType() && Imf::isDeepData(header.type()))
        throw std::runtime_error("its part is of type " + header.type() +
                                 ", samples at many depths per pixel, which ofx-render does not read");
}

// A window beyond the largest frame ofx-render takes, or with more pixel
// data than the file could decode to.
void checkWindow(const Imf::Header &header, const Extent &window, std::uintmax_t fileSize)
{
    if (const std::string refusal = frameSizeRefusal(window.width, window.height); !refusal.empty())
        throw std::runtime_error("its data window: " + refusal);
    const double needed = double(window.width) * double(window.height) * decodedBytesPerPixel(header.channels());
    if (needed > double(fileSize) * maxExpansion(header.compression()))
        throw std::runtime_error("its data window of " + describe(window.width, window.height) +
                                 " needs more pixel data than its " + std::to_string(fileSize) +
                                 " bytes can hold");
}

// OpenEXR sizes its buffers for a whole block before it decodes one, so
// blocks far larger than the frame would take memory the frame never needs.
void checkBlocks(const Imf::Header &header, const Extent &window)
{
    const Extent block = blockOf(header, window);
    const double blockBytes = double(block.width) * double(block.height) * decodedBytesPerPixel(header.channels());
    const double frameBytes = double(window.width) * double(window.height) * kFrameBytesPerPixel;
    if (blockBytes > kBlockBytesOfAnyFrame && blockBytes * blocksHeld(header.compression()) > kBlockFrames * frameBytes)
        throw std::runtime_error("each " + blockName(header, block) + " takes more than " +
                                 std::to_string(int(kBlockBytesOfAnyFrame) >> 20) + " MiB, and decoding it more than " +
                                 std::to_string(int(kBlockFrames)) + " times the memory of its frame of " +
                                 describe(window.width, window.height));
}

} // namespace

void checkPart(const Imf::Header &header, std::uintmax_t fileSize)
{
    checkType(header);
    const Extent window = windowOf(header);
    checkWindow(header, window, fileSize);
    checkBlocks(header, window);
}

std::string partClaim(const Imf::Header &header)
{
    const Extent window = windowOf(header);
    int channels = 0;
    for (auto channel = header.channels().begin(); channel != header.channels().end(); ++channel)
        ++channels;
    std::string claim = "its " + describe(window.width, window.height) + " of " + std::to_string(channels) +
                        (channels == 1 ? " channel" : " channels");
    if (isTiled(header)) {
        const Extent tile = blockOf(header, window);
        claim += " in tiles of " + describe(tile.width, tile.height);
    }
    return claim;
}
