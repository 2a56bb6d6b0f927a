#pragma once

#include "Frame.h"

#include <ImathBox.h>
#include <ImfAttribute.h>
#include <ImfCompression.h>
#include <ImfPixelType.h>
#include <ImfTileDescription.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// One channel of a fixture image: pixel i of the data window, counted row by
// row from the top, holds value + i * step (value itself for integers). A
// channel sampled every sampling pixels across and down holds only those.
struct FixtureChannel {
    std::string name;
    float value = 0;
    Imf::PixelType type = Imf::FLOAT;
    float step = 0.001f;
    int sampling = 1;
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
    // More attributes of its header, by name.
    std::vector<std::pair<std::string, std::shared_ptr<const Imf::Attribute>>> attributes = {};
};

// An attribute for FixtureLayout::attributes.
template <class T, class... Args>
std::pair<std::string, std::shared_ptr<const Imf::Attribute>> namedAttribute(const std::string &name,
                                                                              Args &&...args)
{
    return {name, std::make_shared<T>(std::forward<Args>(args)...)};
}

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

// The bytes of the value of the attribute of a fixture's header.
std::string attributeValue(const std::string &path, const std::string &name, const std::string &type);

// Puts value in place of the value of the attribute of a fixture's header,
// and its length in place of the attribute's size. What follows the header
// moves with it: only a file refused for its header still reads.
void replaceAttributeValue(const std::string &path, const std::string &name, const std::string &type,
                           const std::string &value);

// Puts the pixel data of the last block of the one-part fixture donor (its
// last band of lines, or the last tile of its full-resolution level) in
// place of that of the one-part fixture at path, and its length in place of
// the block's size. A donor of a narrower window gives a block that decodes
// to fewer bytes than its pixels take.
void replaceLastBlock(const std::string &path, const std::string &donor);

// A damaged file ofx-render refuses.
struct DamagedFile {
    const char *name;
    // The name of a file of it.
    const char *file;
    std::function<void(const std::string &path)> write;
    // How the reason ofx-render refuses it with begins.
    std::string reason;
};

// Files whose header OpenEXR's two readers read differently, or claims more
// than the file holds: OpenEXR's reader of whole files made up to 2 GiB from
// such files of a few hundred bytes before it found them short. One of each
// kind, for every attribute type that shows one.
const std::vector<DamagedFile> &headerHoles();

// A one-part file whose last block (a band of lines, or a tile) holds data
// that decodes to fewer bytes than its pixels take, that of the same block
// of a narrower window: OpenEXR's reader of whole files fills what it lacks
// from the block before. One of each compression whose size OpenEXR does
// not check (none, RLE, ZIPS, ZIP), in lines and in tiles.
const std::vector<DamagedFile> &shortBlocks();
