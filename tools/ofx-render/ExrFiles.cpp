#include "ExrAttributeCheck.h"
#include "ExrBlockCheck.h"
#include "ExrOutput.h"
#include "ExrPartCheck.h"
#include "Frame.h"
#include "FrameSize.h"

#include <unistd.h>

#include <IexBaseExc.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputPart.h>
#include <ImfMultiPartInputFile.h>
#include <ImfOutputFile.h>
#include <ImfPartType.h>
#include <ImfStdIO.h>
#include <ImfTiledInputPart.h>
#include <ImathBox.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <new>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// Where a channel of the file goes in the frame's pixels.
struct ChannelSlot {
    const char *name;
    int component;
};
constexpr ChannelSlot kColourSlots[] = {{"R", 0}, {"G", 1}, {"B", 2}, {"A", 3}};
constexpr ChannelSlot kGreySlots[] = {{"Y", 0}, {"A", 3}};

std::string channelNames(const Imf::ChannelList &channels)
{
    std::string names;
    for (auto channel = channels.begin(); channel != channels.end(); ++channel)
        names += (names.empty() ? "" : ", ") + std::string(channel.name());
    return names.empty() ? "none" : names;
}

// The channels the frame is read from: R, G and B, or the Y of a
// luminance-only file for all three, as OpenEXR's RGBA interface reads it;
// and A. A file with neither (layers, lower-case names, luminance with
// chroma) is refused with the channels it has, and so are channels of
// integers, which hold ids rather than light.
std::span<const ChannelSlot> pictureSlots(const Imf::ChannelList &channels)
{
    const auto has = [&channels](const char *name) { return channels.findChannel(name) != nullptr; };
    std::span<const ChannelSlot> slots;
    if (has("R") && has("G") && has("B"))
        slots = kColourSlots;
    else if (has("Y") && !has("R") && !has("G") && !has("B") && !has("RY") && !has("BY"))
        slots = kGreySlots;
    else
        throw std::runtime_error("it has neither the channels R, G and B nor a luminance channel Y alone to read "
                                 "as the picture; its channels are " +
                                 channelNames(channels));
    for (const ChannelSlot &slot : slots) {
        const Imf::Channel *channel = channels.findChannel(slot.name);
        if (channel && channel->type == Imf::UINT)
            throw std::runtime_error(std::string("its channel ") + slot.name +
                                     " holds integers (UINT), which are ids, not a picture");
    }
    return slots;
}

Imath::Box2i boxOf(const PixelRect &rect)
{
    return {{rect.x, rect.y}, {rect.x + rect.width - 1, rect.y + rect.height - 1}};
}

PixelRect rectOf(const Imath::Box2i &box)
{
    return {box.min.x, box.min.y, box.max.x - box.min.x + 1, box.max.y - box.min.y + 1};
}

// The frame buffer that puts the slots' channels into the frame's pixels.
// OpenEXR only reads from the frame when it writes a file.
Imf::FrameBuffer frameBufferFor(const Frame &frame, std::span<const ChannelSlot> slots)
{
    Imf::FrameBuffer buffer;
    const std::size_t xStride = 4 * sizeof(float);
    const std::size_t yStride = xStride * std::size_t(frame.dataWindow.width);
    for (const ChannelSlot &slot : slots)
        buffer.insert(slot.name, Imf::Slice::Make(Imf::FLOAT, frame.pixels.data() + slot.component,
                                                  boxOf(frame.dataWindow), xStride, yStride, 1, 1,
                                                  slot.component == 3 ? 1.0 : 0.0));
    return buffer;
}

// An OpenEXR output stream on a file descriptor. OpenEXR writes the table of
// line offsets from OutputFile's destructor, where it swallows any error, so
// the stream keeps the first error for the writer to check afterwards.
class DescriptorStream : public Imf::OStream {
public:
    DescriptorStream(int fd, const std::string &name) : Imf::OStream(name.c_str()), fd_(fd) {}

    void write(const char c[], int n) override
    {
        while (n > 0) {
            const ssize_t written = ::write(fd_, c, std::size_t(n));
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                fail();
            c += written;
            n -= int(written);
        }
    }

    std::uint64_t tellp() override
    {
        const off_t at = ::lseek(fd_, 0, SEEK_CUR);
        if (at < 0)
            fail();
        return std::uint64_t(at);
    }

    void seekp(std::uint64_t position) override
    {
        if (::lseek(fd_, off_t(position), SEEK_SET) < 0)
            fail();
    }

    // The errno of the first write or seek that failed; 0 when none did.
    int error() const { return error_; }

private:
    [[noreturn]] void fail()
    {
        if (error_ == 0)
            error_ = errno;
        throw Iex::ErrnoExc(std::strerror(errno));
    }

    int fd_;
    int error_ = 0;
};

std::runtime_error cannotWrite(const std::string &path, const std::exception &reason)
{
    return std::runtime_error("cannot write " + path + ": " + reason.what());
}

vexa::ReplacingFile replacingFileFor(const std::string &path)
{
    try {
        return vexa::ReplacingFile(path);
    } catch (const std::exception &e) {
        throw cannotWrite(path, e);
    }
}

// Reads the part's window into a frame, one block (a tile, or a band of the
// lines its compression decodes at once) a call, so that the first block
// OpenEXR cannot decode ends the read: within one call, its decoder goes on
// to the next block, after memory ran out, through buffers it never made.
// Each block is checked before it is read: OpenEXR fills a short one from
// the block before. A tiled part is read through TiledInputPart: through
// InputPart, OpenEXR would first size a cache of the window's width by a
// tile's height for every channel, however few lines the window has.
Frame readPart(Imf::MultiPartInputFile &file, std::span<const ChannelSlot> slots, ExrBlockCheck &check)
{
    const Imf::Header &header = file.header(0);
    const Imath::Box2i window = header.dataWindow();
    Frame frame(rectOf(window), rectOf(header.displayWindow()), header.pixelAspectRatio());
    const Imf::FrameBuffer buffer = frameBufferFor(frame, slots);
    if (header.type() == Imf::TILEDIMAGE) {
        Imf::TiledInputPart part(file, 0);
        part.setFrameBuffer(buffer);
        for (int y = 0; y < part.numYTiles(0); ++y)
            for (int x = 0; x < part.numXTiles(0); ++x) {
                check.checkTile(x, y);
                part.readTile(x, y, 0, 0);
            }
    } else {
        Imf::InputPart part(file, 0);
        part.setFrameBuffer(buffer);
        const int lines = linesPerBlock(header.compression());
        for (std::int64_t y = window.min.y; y <= window.max.y; y += lines) {
            check.checkLines(int(y));
            part.readPixels(int(y), int(std::min<std::int64_t>(y + lines - 1, window.max.y)));
        }
    }
    return frame;
}

// The size of the opened file, which it is read from the start of.
std::uintmax_t openedFileSize(std::ifstream &opened)
{
    const std::streamoff size = opened.seekg(0, std::ios::end).tellg();
    opened.seekg(0);
    if (size < 0 || !opened)
        throw std::runtime_error("it cannot be read from anywhere but its start");
    return std::uintmax_t(size);
}

} // namespace

Frame readExr(const std::string &path)
{
    // What the file claims so far, named when OpenEXR runs out of memory on it.
    std::string claim = "what its header claims";
    try {
        // The file is opened once: what is checked is what is read.
        std::ifstream opened(path, std::ios::binary);
        if (!opened)
            throw std::system_error(errno, std::generic_category());
        const std::uintmax_t fileSize = openedFileSize(opened);
        Imf::StdIFStream stream(opened, path.c_str());
        checkAttributeSizes(stream, fileSize);
        stream.clear();
        stream.seekg(0);
        // OpenEXR then refuses a larger window or tile while it reads the
        // header.
        Imf::Header::setMaxImageSize(kMaxFrameSide, kMaxFrameSide);
        Imf::Header::setMaxTileSize(kMaxFrameSide, kMaxFrameSide);
        Imf::MultiPartInputFile file(stream);
        if (file.parts() != 1)
            throw std::runtime_error("it is a multipart file of " + std::to_string(file.parts()) +
                                     " parts, and ofx-render reads a file of one part");
        const Imf::Header &header = file.header(0);
        checkPart(header, fileSize);
        claim = partClaim(header);
        const std::span<const ChannelSlot> slots = pictureSlots(header.channels());
        ExrBlockCheck check(path, opened, fileSize, header);
        Frame frame = readPart(file, slots, check);
        if (slots.data() == kGreySlots)
            for (std::size_t i = 0; i < frame.pixels.size(); i += 4)
                frame.pixels[i + 1] = frame.pixels[i + 2] = frame.pixels[i];
        return frame;
    } catch (const std::bad_alloc &) {
        throw std::runtime_error("cannot read " + path + ": not enough memory for " + claim);
    } catch (const std::exception &e) {
        throw std::runtime_error("cannot read " + path + ": " + e.what());
    }
}

ExrOutput::ExrOutput(const std::string &path) : path_(path), file_(replacingFileFor(path)) {}

void ExrOutput::write(const Frame &frame)
{
    try {
        Imf::Header header(boxOf(frame.displayWindow), boxOf(frame.dataWindow), frame.pixelAspectRatio);
        for (const ChannelSlot &slot : kColourSlots)
            header.channels().insert(slot.name, Imf::Channel(Imf::FLOAT));
        DescriptorStream stream(file_.descriptor(), path_);
        {
            Imf::OutputFile exr(stream, header);
            exr.setFrameBuffer(frameBufferFor(frame, kColourSlots));
            exr.writePixels(frame.dataWindow.height);
        }
        if (stream.error() != 0)
            throw std::system_error(stream.error(), std::generic_category());
        file_.commit();
    } catch (const std::exception &e) {
        throw cannotWrite(path_, e);
    }
}

void writeExr(const std::string &path, const Frame &frame)
{
    ExrOutput(path).write(frame);
}
