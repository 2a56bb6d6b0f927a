#pragma once

#include "Frame.h"

#include <ImathBox.h>
#include <ImfCompression.h>
#include <ImfPixelType.h>
#include <ImfTileDescription.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One channel of a fixture image: pixel i of the data window, counted row by
// row from the top, holds value + i / 1000 (value itself for integers).
struct FixtureChannel {
    std::string name;
    float value = 0;
    Imf::PixelType type = Imf::FLOAT;
};

// One image, or part, of a fixture file.
struct FixtureImage {
    std::vector<FixtureChannel> channels;
    PixelRect dataWindow{0, 0, 4, 2};
    PixelRect displayWindow{0, 0, 4, 2};
    float pixelAspectRatio = 1;
};

// OpenEXR's box of the same pixels.
Imath::Box2i boxOf(const PixelRect &rect);

// Writes an OpenEXR file with the channels ofx-render is given in the wild;
// with more than one image, a multipart file of one part each.
void writeFixture(const std::string &path, const std::vector<FixtureImage> &parts);

// The value writeFixture gives pixel i of a floating-point channel.
float fixtureValue(const FixtureChannel &channel, std::size_t pixel);

// The values of one channel of a one-part file, as floats, pixel i of the
// data window counted row by row from the top as in writeFixture; read with
// OpenEXR itself, so that a fault of ofx-render's reader cannot hide one of
// its writer's.
std::vector<float> readFixtureChannel(const std::string &path, const std::string &name);
// How a one-part fixture file stores its image.
struct FixtureLayout {
    Imf::Compression compression = Imf::ZIP_COMPRESSION;
    // Tiles instead of scanlines; every level of a mipmapped or ripmapped
    // file holds the image's pixels from its top-left corner.
    std::optional<Imf::TileDescription> tiles = std::nullopt;
    // A preview image of this many pixels a side in the header.
    std::optional<int> previewSide = std::nullopt;
    // The count of its blocks in the header, as a multipart file has it.
    std::optional<int> chunkCount = std::nullopt;
};

// Writes a file of one part of the image, laid out so.
void writeFixture(const std::string &path, const FixtureImage &image, const FixtureLayout &layout);

// Writes a file of one deep part of the image, one sample a pixel, of type
// Imf::DEEPSCANLINE or Imf::DEEPTILE.
void writeDeepFixture(const std::string &path, const FixtureImage &image, const std::string &type);

// Makes the preview image of a fixture written with one claim width x height
// pixels, which the file does not hold.
void claimPreviewSize(const std::string &path, int width, int height);

// Makes a fixture's header claim the data window, whatever its pixels hold.
void claimDataWindow(const std::string &path, const Imath::Box2i &window);

// Makes the attribute of a fixture's header claim size bytes, whatever its
// value takes.
void claimAttributeSize(const std::string &path, const std::string &name, const std::string &type,
                        std::int32_t size);
