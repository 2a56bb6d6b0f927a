#include "Frame.h"

#include "Util/ReplacingFile.h"

#include <unistd.h>

#include <IexBaseExc.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <ImathBox.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace {

// The largest frame ofx-render reads: 1 GiB of float RGBA, 8K and more.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 26;
constexpr int kMaxSide = 1 << 16;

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

// Refuses a data window before anything is sized for it: beyond the largest
// frame ofx-render reads, or more pixel data than the file could decode to.
void checkWindow(const Imf::Header &header, std::int64_t width, std::int64_t height, std::uintmax_t fileSize)
{
    const std::string window = std::to_string(width) + " x " + std::to_string(height);
    if (width <= 0 || height <= 0 || width * height > kMaxPixels)
        throw std::runtime_error("its data window of " + window + " pixels is empty or more than the " +
                                 std::to_string(kMaxPixels) + " pixels ofx-render reads");
    const double needed = double(width) * double(height) * decodedBytesPerPixel(header.channels());
    if (needed > double(fileSize) * maxExpansion(header.compression()))
        throw std::runtime_error("its data window of " + window + " pixels needs more pixel data than its " +
                                 std::to_string(fileSize) + " bytes can hold");
}

// The frame buffer of a frame whose pixel (x, y) sits at data window origin + (x, y).
Imf::FrameBuffer frameBufferFor(Frame &frame, const Imath::Box2i &window)
{
    Imf::FrameBuffer buffer;
    const std::size_t xStride = 4 * sizeof(float);
    const std::size_t yStride = xStride * std::size_t(frame.width);
    char *base = reinterpret_cast<char *>(frame.pixels.data()) - window.min.x * std::ptrdiff_t(xStride) -
                 window.min.y * std::ptrdiff_t(yStride);
    const char *names[] = {"R", "G", "B", "A"};
    for (int c = 0; c < 4; ++c)
        buffer.insert(names[c], Imf::Slice(Imf::FLOAT, base + c * sizeof(float), xStride, yStride, 1, 1,
                                           c == 3 ? 1.0 : 0.0));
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

} // namespace

Frame readExr(const std::string &path)
{
    try {
        // OpenEXR then refuses a larger window while it reads the header,
        // before it sizes any buffer of its own.
        Imf::Header::setMaxImageSize(kMaxSide, kMaxSide);
        Imf::Header::setMaxTileSize(kMaxSide, kMaxSide);
        Imf::InputFile file(path.c_str());
        const Imath::Box2i window = file.header().dataWindow();
        const std::int64_t width = std::int64_t{window.max.x} - window.min.x + 1;
        const std::int64_t height = std::int64_t{window.max.y} - window.min.y + 1;
        checkWindow(file.header(), width, height, std::filesystem::file_size(path));
        Frame frame;
        frame.width = int(width);
        frame.height = int(height);
        frame.pixels.assign(std::size_t(width) * std::size_t(height) * 4, 0.0f);
        file.setFrameBuffer(frameBufferFor(frame, window));
        file.readPixels(window.min.y, window.max.y);
        return frame;
    } catch (const std::exception &e) {
        throw std::runtime_error("cannot read " + path + ": " + e.what());
    }
}

void writeExr(const std::string &path, const Frame &frame)
{
    try {
        Imf::Header header(frame.width, frame.height);
        for (const char *name : {"R", "G", "B", "A"})
            header.channels().insert(name, Imf::Channel(Imf::FLOAT));
        vexa::ReplacingFile file(path);
        DescriptorStream stream(file.descriptor(), path);
        {
            Imf::OutputFile exr(stream, header);
            Frame copy = frame;
            exr.setFrameBuffer(frameBufferFor(copy, header.dataWindow()));
            exr.writePixels(frame.height);
        }
        if (stream.error() != 0)
            throw std::system_error(stream.error(), std::generic_category());
        file.commit();
    } catch (const std::exception &e) {
        throw std::runtime_error("cannot write " + path + ": " + e.what());
    }
}
