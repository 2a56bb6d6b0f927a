// Writes the seed corpora of the harnesses into the folder named on the
// command line (tests/fuzz/corpus): small valid inputs made by our own
// writers, from which the fuzzer starts its mutations.

#include "ExrFixture.h"
#include "Frame.h"
#include "Shared/X01Doc.h"
#include "Util/Base64.h"
#include "Util/Compression.h"
#include "shared/FileArchive.h"
#include "tests/looks/X01TestDocuments.h"
#include "tests/luts/PngFiles.h"

#include <ImfPartType.h>
#include <lodepng.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using vexa::CompressionAlgorithm;

namespace {

fs::path g_root;

void put(const std::string &name, const Bytes &bytes)
{
    const fs::path path = g_root / name;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void put(const std::string &name, const std::string &text)
{
    put(name, Bytes(text.begin(), text.end()));
}

Bytes bytesOf(const std::string &text)
{
    return {text.begin(), text.end()};
}

const std::string kCube = "TITLE \"seed\"\nLUT_3D_SIZE 2\n0 0 0\n1 0 0\n0 1 0\n1 1 0\n0 0 1\n1 0 1\n0 1 1\n1 1 1\n";

void lookDocuments()
{
    using namespace x01test;
    const Bytes lattice = entryBytes(identityEntries());
    vexa::X01Doc exported;
    exported.name = "Seed look";
    exported.tags = {"warm", "day"};
    const std::string documents[][2] = {
        {"empty.x01", document("")},
        {"exported.x01", exported.exportToString()},
        {"lut-lz4.x01", document(element("INTENT", "2") +
                                 lutElement("XLK3", 3, 2, 0, compressed(CompressionAlgorithm::LZ4, lattice)))},
        {"lut-xz.x01", document(lutElement("XLK3", 3, 2, 1, compressed(CompressionAlgorithm::LZMA, lattice)))},
        {"lut-deflate.x01",
         document(lutElement("XPLK3", 3, 2, 2, compressed(CompressionAlgorithm::Zlib, lattice)))},
    };
    for (const auto &[name, text] : documents) {
        put("look_document_data/" + name, text);
        put("look_document_file/" + name, text);
    }
}

void compressedStreams()
{
    const Bytes text = bytesOf("lift 0.125 gamma 1.04 gain 0.98 saturation 1.1; lift 0.125 gamma 1.04\n");
    put("lz4_stream/text.bin", *vexa::compress(CompressionAlgorithm::LZ4, text));
    put("xz/text.xz", *vexa::compress(CompressionAlgorithm::LZMA, text));
    put("deflate/text.bin", *vexa::compress(CompressionAlgorithm::Zlib, text));
    put("lz4_block/text.bin", *vexa::CompressLZ4Safe(text));
    for (const std::uint8_t kind : {0, 1, 2}) {
        Bytes input{kind};
        input.insert(input.end(), text.begin(), text.end());
        put("codec_round_trip/kind" + std::to_string(kind) + ".bin", input);
    }
    put("base64/text.txt", vexa::base64encode(text));
}

void textInputs()
{
    put("text_helpers/split.txt", std::string("\x03,; a,b;;c, %41%4a+%zz%"));
    put("cube/3d.cube", kCube);
    put("cube/1d.cube", std::string("LUT_1D_SIZE 2\r\n0 0 0\r\n1 1 1\r\n"));
    put("instance_state/selections.txt",
        std::string("saved_with_version:Shadeforge RW 3.1.0\ng_contrastLUTs:F1\ng_printLutNames:Print B\n"));
    // Lines the reader keeps: a missing look, an unknown table, no table.
    put("instance_state/kept-lines.txt", std::string("saved_with_version:Shadeforge RW 3.1.0\r\n"
                                                     "g_contrastLUTs:Lost: Look\r\n"
                                                     "g_noSuchTable:X\n"
                                                     "g_printLutNames:Print A\n"
                                                     ":no table\n"));
}

void archive()
{
    const fs::path cube = g_root / "seed.cube";
    put("seed.cube", kCube);
    FileArchive archive;
    if (!archive.addFile(cube.string(), "LUTS/seed.cube") ||
        !archive.writeArchive((g_root / "bundle_archive/data.bin").string()))
        throw std::runtime_error("cannot write the archive seed");
    fs::remove(cube);
}

// Rows with their filter bytes, compressed as a PNG's image data holds them.
Bytes deflatedRows(const std::vector<unsigned char> &rows)
{
    std::vector<unsigned char> compressed;
    if (lodepng::compress(compressed, rows) != 0)
        throw std::runtime_error("cannot compress the rows of a PNG seed");
    return {compressed.begin(), compressed.end()};
}

// A 16-bit RGBA PNG of the largest side whose image data is one black row,
// compressed: a few hundred bytes, within any length the fuzzer gives an
// input, whose header asks far more memory to decode than an image may.
Bytes rgba16PastTheDecodeBound()
{
    constexpr std::uint32_t kSide = 16384;
    const std::vector<unsigned char> row(1 + std::size_t{kSide} * 8, 0); // filter byte, then pixels
    return lutstest::pngOfChunks(
        {{"IHDR", lutstest::headerData(kSide, kSide, 16, 6, false)}, {"IDAT", deflatedRows(row)}});
}

// A small PNG in the format whose samples, or palette indices, differ from
// one to the next: a few pixels of each kind the format has.
Bytes smallPng(const lutstest::PngFormat &format)
{
    constexpr unsigned kWidth = 5;
    constexpr unsigned kHeight = 3;
    std::vector<unsigned char> samples(kWidth * kHeight * 8); // enough for the widest pixels
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<unsigned char>(17 + 29 * i);
    Bytes png = lutstest::encodeAs(samples, kWidth, kHeight, format);
    if (png.empty())
        throw std::runtime_error("cannot encode a PNG seed");
    return png;
}

// Opaque colours, or with alphas below 255 (which go in the transparency
// chunk), as many as indices of depth bits can name: every packed byte is
// then valid indices.
std::vector<std::array<unsigned char, 4>> palette(unsigned depth, bool alphas)
{
    std::vector<std::array<unsigned char, 4>> colours;
    for (unsigned i = 0; i < 1u << depth; ++i) {
        const auto level = static_cast<unsigned char>(i * 255 / ((1u << depth) - 1));
        colours.push_back({level, static_cast<unsigned char>(255 - level), 90,
                           static_cast<unsigned char>(alphas ? i * 40 % 256 : 255)});
    }
    return colours;
}

// An 8-bit paletted PNG with a text chunk after its image data: the
// decoder reads a copy of it without the text.
Bytes palettedWithText()
{
    const std::vector<unsigned char> rows{0, 0, 1, 2, 0, 2, 1, 0}; // filter byte, then indices
    const std::string text("Comment\0seed", 12);
    return lutstest::pngOfChunks({{"IHDR", lutstest::headerData(3, 2, 8, 3, false)},
                                  {"PLTE", {200, 10, 10, 10, 200, 10, 10, 10, 200}},
                                  {"tRNS", {0, 128}},
                                  {"IDAT", deflatedRows(rows)},
                                  {"tEXt", bytesOf(text)}});
}

// An RGBA PNG whose image data, in two chunks, stands among empty image data
// chunks and ancillary ones: the chunk walk checks them and lists none, and
// the decoder reads a copy without them.
Bytes rgbaAmongUnlistedChunks()
{
    const Bytes compressed = deflatedRows({0, 255, 0, 0, 255, 0, 0, 255, 128, 0, 9, 9, 9, 9, 1, 2, 3, 4});
    const auto half = compressed.begin() + static_cast<std::ptrdiff_t>(compressed.size() / 2);
    const Bytes empty;
    return lutstest::pngOfChunks({{"IHDR", lutstest::headerData(2, 2, 8, 6, false)},
                                  {"abCD", empty},
                                  {"IDAT", empty},
                                  {"IDAT", Bytes(compressed.begin(), half)},
                                  {"tEXt", bytesOf(std::string("Comment\0seed", 12))},
                                  {"IDAT", empty},
                                  {"IDAT", Bytes(half, compressed.end())},
                                  {"IDAT", empty},
                                  {"zzZz", empty}});
}

// Palette and transparency chunks in images of each colour type: a palette
// that suggests colours to an RGB or RGBA image, valid or malformed, read
// from the PNG's bytes or, after an empty image data chunk, from the
// decoder's copy; and the ones PNG does not allow (a palette in grey, a
// transparency chunk beside an alpha channel), refused before the decoder
// runs.
void pngsWithPaletteAndTransparencyChunks()
{
    // Two rows of two pixels, 8 bits a sample, of the colour type.
    const auto header = [](std::uint8_t colourType) {
        return std::pair{std::string("IHDR"), lutstest::headerData(2, 2, 8, colourType, false)};
    };
    const auto imageData = [](unsigned channels) {
        std::vector<unsigned char> rows;
        for (unsigned row = 0; row < 2; ++row) {
            rows.push_back(0); // no filter
            for (unsigned sample = 0; sample < 2 * channels; ++sample)
                rows.push_back(static_cast<unsigned char>(17 + 29 * (row * 8 + sample)));
        }
        return std::pair{std::string("IDAT"), deflatedRows(rows)};
    };
    const std::pair<std::string, Bytes> threeColours{"PLTE", {200, 10, 10, 10, 200, 10, 10, 10, 200}};
    const std::pair<std::string, Bytes> fourBytes{"PLTE", {200, 10, 10, 10}};
    const std::pair<std::string, Bytes> emptyImageData{"IDAT", {}};
    const std::pair<const char *, std::vector<std::pair<std::string, Bytes>>> seeds[] = {
        {"grey-empty-palette.png", {header(0), {"PLTE", {}}, imageData(1)}},
        {"grey-alpha-palette.png", {header(4), threeColours, imageData(2)}},
        {"rgb-palette-key.png", {header(2), threeColours, {"tRNS", {0, 17, 0, 46, 0, 75}}, imageData(3)}},
        {"rgb-palette-empty-image-data.png", {header(2), threeColours, emptyImageData, imageData(3)}},
        {"rgb-palette-of-4-bytes.png", {header(2), fourBytes, imageData(3)}},
        {"rgb-palette-of-4-bytes-empty-image-data.png", {header(2), fourBytes, emptyImageData, imageData(3)}},
        {"rgba-palette-of-256.png", {header(6), {"PLTE", Bytes(3 * 256, 90)}, imageData(4)}},
        {"grey-alpha-transparency.png", {header(4), {"tRNS", {0, 17}}, imageData(2)}},
        {"rgba-transparency.png", {header(6), {"tRNS", {0, 17, 0, 46, 0, 75}}, emptyImageData, imageData(4)}},
    };
    for (const auto &[name, chunks] : seeds)
        put(std::string("png/") + name, lutstest::pngOfChunks(chunks));
}

// PNGs of every colour type, with and without a transparent colour or
// alphas for a palette, interlaced and of 16 bits, one within the largest
// side that asks too much memory to decode, and one among chunks not read.
void pngs()
{
    std::vector<unsigned char> png;
    const std::vector<unsigned char> rgba{255, 0, 0, 255, 0,  255, 0,  128, 0, 0, 255, 0,
                                          9,   9, 9, 9,   90, 90,  90, 255, 1, 2, 3,   4};
    if (lodepng::encode(png, rgba, 3, 2, LCT_RGBA, 8) != 0)
        throw std::runtime_error("cannot encode the RGBA seed");
    put("png/rgba.png", Bytes(png.begin(), png.end()));
    png.clear();
    if (lodepng::encode(png, std::vector<unsigned char>{0, 64, 128, 255}, 2, 2, LCT_GREY, 8) != 0)
        throw std::runtime_error("cannot encode the grey seed");
    put("png/grey.png", Bytes(png.begin(), png.end()));
    put("png/rgba16-past-decode-bound.png", rgba16PastTheDecodeBound());
    using lutstest::PngFormat;
    // The transparent colours are the first pixel's.
    const std::pair<const char *, PngFormat> formats[] = {
        {"grey-key.png", {LCT_GREY, 8, false, std::array{17u, 0u, 0u}}},
        {"grey2-key.png", {LCT_GREY, 2, false, std::array{0u, 0u, 0u}}},
        {"grey16-interlaced.png", {LCT_GREY, 16, true}},
        {"grey-alpha.png", {LCT_GREY_ALPHA, 8}},
        {"rgb-key.png", {LCT_RGB, 8, false, std::array{17u, 46u, 75u}}},
        {"rgb16-key.png", {LCT_RGB, 16, false, std::array{17u * 256 + 46, 75u * 256 + 104, 133u * 256 + 162}}},
        {"rgba16.png", {LCT_RGBA, 16}},
        {"rgba-interlaced.png", {LCT_RGBA, 8, true}},
        {"paletted.png", {LCT_PALETTE, 2, false, {}, palette(2, false)}},
        {"paletted-alpha.png", {LCT_PALETTE, 4, false, {}, palette(4, true)}},
        {"paletted-alpha-interlaced.png", {LCT_PALETTE, 2, true, {}, palette(2, true)}},
    };
    for (const auto &[name, format] : formats)
        put(std::string("png/") + name, smallPng(format));
    put("png/paletted8-text.png", palettedWithText());
    put("png/rgba-among-unlisted-chunks.png", rgbaAmongUnlistedChunks());
    pngsWithPaletteAndTransparencyChunks();
}

// The frames ofx-render reads: colour, with its pixels placed in a larger
// picture; luminance only; and what it refuses (layers, integers, parts).
void exrs()
{
    writeExr((g_root / "exr/frame.exr").string(), makeTestFrame(4, 2));
    Frame placed(PixelRect{3, 2, 4, 2}, PixelRect{0, 0, 8, 6}, 2);
    placed.pixels.assign(placed.pixels.size(), 0.5f);
    writeExr((g_root / "exr/placed.exr").string(), placed);
    FixtureImage grey, layers, integers;
    grey.channels = {{"Y", 0.2f}, {"A", 1}};
    layers.channels = {{"diffuse.R", 0.1f}, {"diffuse.G", 0.2f}, {"diffuse.B", 0.3f}};
    integers.channels = {{"R", 1, Imf::UINT}, {"G", 2, Imf::UINT}, {"B", 3, Imf::UINT}};
    writeFixture((g_root / "exr/grey.exr").string(), {grey});
    writeFixture((g_root / "exr/layers.exr").string(), {layers});
    writeFixture((g_root / "exr/integers.exr").string(), {integers});
    writeFixture((g_root / "exr/two-parts.exr").string(), {grey, layers});
}

// The ways an OpenEXR file stores its pixels, so that the fuzzer starts in
// each of OpenEXR's readers: tiles, with more levels, a preview image in the
// header, each compression, deep scanlines and tiles, extra channels sampled
// at every other pixel, and blocks far larger than the window (tiles taller
// than it, the 256 lines DWAB decodes at once); and each kind of header
// attribute that OpenEXR's two readers read differently or that claims
// more than the file holds, and blocks whose data decodes to fewer bytes
// than their pixels take, which ofx-render refuses; and channels sampled
// every few lines in bands of many lines from below the origin.
void exrLayouts()
{
    FixtureImage rgba;
    rgba.channels = {{"R", 0.1f, Imf::HALF}, {"G", 0.2f, Imf::HALF}, {"B", 0.3f, Imf::HALF}, {"A", 1, Imf::HALF}};
    rgba.dataWindow = {1, 2, 5, 3};
    rgba.displayWindow = {0, 0, 8, 6};
    const auto at = [](const std::string &name) { return (g_root / "exr" / name).string(); };
    writeFixture(at("tiled.exr"), rgba, {.tiles = Imf::TileDescription(2, 2)});
    writeFixture(at("mipmapped.exr"), rgba, {.tiles = Imf::TileDescription(2, 2, Imf::MIPMAP_LEVELS)});
    writeFixture(at("ripmapped.exr"), rgba,
                 {.compression = Imf::PIZ_COMPRESSION, .tiles = Imf::TileDescription(4, 2, Imf::RIPMAP_LEVELS)});
    writeFixture(at("preview.exr"), rgba, {.previewSide = 2});
    for (const DamagedFile &hole : headerHoles())
        hole.write(at(hole.file));
    for (const DamagedFile &file : shortBlocks())
        file.write(at(file.file));
    FixtureImage subsampled = rgba;
    subsampled.dataWindow = {0, 2, 4, 2};
    subsampled.channels.push_back({"Z", 2, Imf::FLOAT, 0.001f, 2});
    writeFixture(at("subsampled.exr"), subsampled, {.compression = Imf::NO_COMPRESSION});
    subsampled.dataWindow = {-3, -6, 3, 18};
    subsampled.channels.back().sampling = 3;
    writeFixture(at("subsampled-zip-below-the-origin.exr"), subsampled, {.compression = Imf::ZIP_COMPRESSION});
    const std::pair<const char *, Imf::Compression> compressions[] = {
        {"none", Imf::NO_COMPRESSION}, {"rle", Imf::RLE_COMPRESSION},     {"zips", Imf::ZIPS_COMPRESSION},
        {"piz", Imf::PIZ_COMPRESSION}, {"pxr24", Imf::PXR24_COMPRESSION}, {"b44a", Imf::B44A_COMPRESSION},
        {"dwaa", Imf::DWAA_COMPRESSION},
    };
    for (const auto &[name, compression] : compressions)
        writeFixture(at(std::string("compressed-") + name + ".exr"), rgba, {.compression = compression});
    FixtureImage deep = rgba;
    deep.channels.push_back({"Z", 2});
    writeDeepFixture(at("deep-scanlines.exr"), deep, Imf::DEEPSCANLINE);
    writeDeepFixture(at("deep-tiles.exr"), deep, Imf::DEEPTILE);
    FixtureImage line = rgba;
    line.dataWindow = line.displayWindow = {0, 0, 64, 1};
    writeFixture(at("tiles-taller-than-the-window.exr"), line, {.tiles = Imf::TileDescription(64, 65536)});
    for (FixtureChannel &channel : line.channels)
        channel.type = Imf::FLOAT;
    line.dataWindow = line.displayWindow = {0, 0, 8192, 1};
    writeFixture(at("dwab-band-taller-than-the-window.exr"), line, {.compression = Imf::DWAB_COMPRESSION});
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: " << argv[0] << " corpus-folder\n";
        return 2;
    }
    g_root = argv[1];
    for (const char *folder : {"bundle_archive", "exr"})
        fs::create_directories(g_root / folder);
    lookDocuments();
    compressedStreams();
    textInputs();
    archive();
    pngs();
    exrs();
    exrLayouts();
    return 0;
}
