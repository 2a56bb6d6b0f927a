#include "ExrFixture.h"

#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfMultiPartOutputFile.h>
#include <ImfOutputPart.h>
#include <ImfPartType.h>
#include <half.h>

#include <cstdint>
#include <cstring>
#include <deque>

Imath::Box2i boxOf(const PixelRect &rect)
{
    return {{rect.x, rect.y}, {rect.x + rect.width - 1, rect.y + rect.height - 1}};
}

namespace {

// The pixels of one channel, four bytes a pixel whatever its type.
std::vector<char> channelPixels(const FixtureChannel &channel, std::size_t count)
{
    std::vector<char> bytes(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        char *at = bytes.data() + i * 4;
        if (channel.type == Imf::UINT) {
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

} // namespace

float fixtureValue(const FixtureChannel &channel, std::size_t pixel)
{
    return channel.value + float(pixel) / 1000.0f;
}

void writeFixture(const std::string &path, const std::vector<FixtureImage> &parts)
{
    std::vector<Imf::Header> headers;
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const FixtureImage &image = parts[p];
        Imf::Header header(boxOf(image.displayWindow), boxOf(image.dataWindow), image.pixelAspectRatio);
        for (const FixtureChannel &channel : image.channels)
            header.channels().insert(channel.name, Imf::Channel(channel.type));
        header.setName("part" + std::to_string(p));
        header.setType(Imf::SCANLINEIMAGE);
        headers.push_back(header);
    }
    Imf::MultiPartOutputFile file(path.c_str(), headers.data(), int(headers.size()));
    for (std::size_t p = 0; p < parts.size(); ++p) {
        const FixtureImage &image = parts[p];
        const std::size_t count = std::size_t(image.dataWindow.width) * std::size_t(image.dataWindow.height);
        std::deque<std::vector<char>> pixels;
        Imf::FrameBuffer buffer;
        for (const FixtureChannel &channel : image.channels) {
            pixels.push_back(channelPixels(channel, count));
            buffer.insert(channel.name, Imf::Slice::Make(channel.type, pixels.back().data(),
                                                         boxOf(image.dataWindow), 4,
                                                         4 * std::size_t(image.dataWindow.width)));
        }
        Imf::OutputPart part(file, int(p));
        part.setFrameBuffer(buffer);
        part.writePixels(image.dataWindow.height);
    }
}

std::vector<float> readFixtureChannel(const std::string &path, const std::string &name)
{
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
