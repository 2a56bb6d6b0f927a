#include "Frame.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <ImathBox.h>

#include <stdexcept>

namespace {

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

} // namespace

Frame readExr(const std::string &path)
{
    try {
        Imf::InputFile file(path.c_str());
        const Imath::Box2i window = file.header().dataWindow();
        Frame frame;
        frame.width = window.max.x - window.min.x + 1;
        frame.height = window.max.y - window.min.y + 1;
        if (frame.width <= 0 || frame.height <= 0 || std::size_t(frame.width) * std::size_t(frame.height) > (1u << 28))
            throw std::runtime_error("unsupported image size");
        frame.pixels.assign(std::size_t(frame.width) * frame.height * 4, 0.0f);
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
        Imf::OutputFile file(path.c_str(), header);
        Frame copy = frame;
        file.setFrameBuffer(frameBufferFor(copy, header.dataWindow()));
        file.writePixels(frame.height);
    } catch (const std::exception &e) {
        throw std::runtime_error("cannot write " + path + ": " + e.what());
    }
}
