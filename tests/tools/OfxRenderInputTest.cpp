#include "ExrFixture.h"
#include "Frame.h"
#include "ToolRun.h"

#include "FolderNames.h"
#include "TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ImfHeader.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfInputFile.h>
#include <ImfOutputFile.h>
#include <ImfPartType.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

FixtureImage imageOf(std::vector<FixtureChannel> channels)
{
    FixtureImage image;
    image.channels = std::move(channels);
    return image;
}

// A luminance-only file is grey: its Y in R, G and B, as OpenEXR's RGBA
// interface reads it.
TEST(ExrFiles, ALuminanceOnlyFileReadsAsGrey)
{
    TempDir dir;
    const std::string path = dir.file("grey.exr");
    const struct {
        const char *name;
        std::vector<FixtureChannel> channels;
    } rows[] = {
        {"Y", {{"Y", 0.25f}}},
        {"Y and A", {{"Y", 0.25f}, {"A", 0.5f}}},
        {"half Y", {{"Y", 0.25f, Imf::HALF}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        writeFixture(path, {imageOf(row.channels)});
        const Frame frame = readExr(path);
        ASSERT_EQ(frame.pixels.size(), 4u * 2 * 4);
        for (std::size_t i = 0; i < 8; ++i) {
            const float *pixel = frame.pixels.data() + 4 * i;
            const float y = fixtureValue(row.channels[0], i);
            EXPECT_NEAR(pixel[0], y, 1e-3f) << "pixel " << i;
            EXPECT_EQ(pixel[1], pixel[0]) << "pixel " << i;
            EXPECT_EQ(pixel[2], pixel[0]) << "pixel " << i;
            EXPECT_EQ(pixel[3], row.channels.size() == 2 ? fixtureValue(row.channels[1], i) : 1.0f) << "pixel " << i;
        }
    }
}

TEST(OfxRender, RendersALuminanceOnlyFile)
{
    TempDir dir;
    const std::string in = dir.file("grey.exr"), out = dir.file("out.exr");
    writeFixture(in, {imageOf({{"Y", 0.18f}})});
    ASSERT_EQ(runTool({"--bundle", bundle(), "--input", in, "--output", out}).code, 0);
    const Frame frame = readExr(out);
    ASSERT_EQ(frame.pixels.size(), 4u * 2 * 4);
    EXPECT_GT(frame.pixels[0], 0.1f) << "grey, not black";
}

// Runs the tool on in.exr of the folder, which it must refuse with the
// reason and without writing an output.
void expectInputRefused(const TempDir &dir, const std::string &reason)
{
    const std::string in = dir.file("in.exr");
    const ToolRun run = runTool({"--bundle", bundle(), "--input", in, "--output", dir.file("out.exr")});
    EXPECT_EQ(run.code, 1);
    EXPECT_THAT(run.errors, testing::StartsWith("ofx-render: cannot read " + in + ": " + reason + "\n"));
    EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"in.exr"});
}

// What is not a picture ofx-render can read is refused with the reason, and
// no output is written.
TEST(OfxRender, RefusesFilesWithoutAPictureItCanRead)
{
    TempDir dir;
    const std::string in = dir.file("in.exr");
    const std::string noPicture = "it has neither the channels R, G and B nor a luminance channel Y alone to read as "
                                  "the picture; its channels are ";
    const auto integers = [](const char *channel) {
        return std::string("its channel ") + channel + " holds integers (UINT), which are ids, not a picture";
    };
    const FixtureImage rgb = imageOf({{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}});
    const struct {
        const char *name;
        std::vector<FixtureImage> parts;
        std::string reason;
    } rows[] = {
        {"layer names", {imageOf({{"diffuse.R", 0.1f}, {"diffuse.G", 0.2f}, {"diffuse.B", 0.3f}})},
         noPicture + "diffuse.B, diffuse.G, diffuse.R"},
        {"lower-case names", {imageOf({{"r", 0.1f}, {"g", 0.2f}, {"b", 0.3f}})}, noPicture + "b, g, r"},
        {"two of three colours", {imageOf({{"R", 0.1f}, {"G", 0.2f}, {"A", 1}})}, noPicture + "A, G, R"},
        {"luminance with one colour", {imageOf({{"Y", 0.1f}, {"R", 0.2f}})}, noPicture + "R, Y"},
        {"luminance with two colours", {imageOf({{"Y", 0.1f}, {"G", 0.2f}, {"B", 0.3f}, {"A", 1}})},
         noPicture + "A, B, G, Y"},
        {"luminance with chroma", {imageOf({{"Y", 0.1f}, {"RY", 0.2f, Imf::HALF}, {"BY", 0.3f, Imf::HALF}})},
         noPicture + "BY, RY, Y"},
        {"integer colours", {imageOf({{"R", 1, Imf::UINT}, {"G", 2, Imf::UINT}, {"B", 3, Imf::UINT}})},
         integers("R")},
        {"integer alpha", {imageOf({{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}, {"A", 1, Imf::UINT}})}, integers("A")},
        {"integer luminance", {imageOf({{"Y", 7, Imf::UINT}})}, integers("Y")},
        {"two parts", {rgb, rgb}, "it is a multipart file of 2 parts, and ofx-render reads a file of one part"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        writeFixture(in, row.parts);
        expectInputRefused(dir, row.reason);
    }
}

// Deep parts are refused by their type, and parts whose blocks (tiles, or
// the lines a compression decodes together) would take far more memory than
// their frame by their size: from the header, before a pixel is read.
TEST(OfxRender, RefusesDeepPartsAndBlocksFarLargerThanTheFrame)
{
    TempDir dir;
    const std::string in = dir.file("in.exr");
    const FixtureImage rgba = imageOf({{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}, {"A", 0.5f}});
    const auto line = [](std::vector<FixtureChannel> channels, int width) {
        FixtureImage image = imageOf(std::move(channels));
        image.dataWindow = image.displayWindow = {0, 0, width, 1};
        return image;
    };
    const auto deep = [](const char *type) {
        return std::string("its part is of type ") + type +
               ", samples at many depths per pixel, which ofx-render does not read";
    };
    // With depth and alpha, OpenEXR's scanline interface would flatten it.
    const FixtureImage deepImage = imageOf({{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}, {"A", 0.5f}, {"Z", 2}});
    const std::string beyondTheFrame = " takes more than 64 MiB, and decoding it more than 4 times the memory of its "
                                       "frame of ";
    const struct {
        const char *name;
        std::function<void()> write;
        std::string reason;
    } rows[] = {
        {"deep scanlines", [&] { writeDeepFixture(in, deepImage, Imf::DEEPSCANLINE); }, deep("deepscanline")},
        {"deep tiles", [&] { writeDeepFixture(in, deepImage, Imf::DEEPTILE); }, deep("deeptile")},
        {"tiles far taller than the window",
         [&] {
             writeFixture(in, line({{"R", 0.1f, Imf::HALF}, {"G", 0.2f, Imf::HALF}, {"B", 0.3f, Imf::HALF}}, 4096),
                          {.tiles = Imf::TileDescription(256, 65536)});
         },
         "each of its tiles of 256 x 65536 pixels" + beyondTheFrame + "4096 x 1 pixels"},
        {"a band of lines far taller than the window",
         [&] {
             writeFixture(in, line(rgba.channels, 32768), {.compression = Imf::DWAB_COMPRESSION});
         },
         "each band of 256 lines that its compression decodes at once" + beyondTheFrame +
             "32768 x 1 pixels"},
        {"ZIP's band of 16 lines, far taller than the window",
         [&] {
             std::vector<FixtureChannel> channels = rgba.channels;
             for (int layer = 0; layer < 16; ++layer)
                 channels.push_back({"aov" + std::to_string(layer), 0.5f, Imf::FLOAT, 0});
             writeFixture(in, line(channels, 65536), {.compression = Imf::ZIP_COMPRESSION});
         },
         "each band of 16 lines that its compression decodes at once" + beyondTheFrame + "65536 x 1 pixels"},
        // Its band of 80 MiB is four frames, which DWA holds five times over.
        {"a DWA band whose decoding takes far more than the frame",
         [&] {
             FixtureImage image = line({{"R", 0.1f, Imf::FLOAT, 0},
                                        {"G", 0.2f, Imf::FLOAT, 0},
                                        {"B", 0.3f, Imf::FLOAT, 0},
                                        {"A", 1, Imf::FLOAT, 0},
                                        {"Z", 2, Imf::FLOAT, 0}},
                                       16384);
             image.dataWindow.height = image.displayWindow.height = 80;
             writeFixture(in, image, {.compression = Imf::DWAB_COMPRESSION});
         },
         "each band of 256 lines that its compression decodes at once" + beyondTheFrame + "16384 x 80 pixels"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        row.write();
        expectInputRefused(dir, row.reason);
    }
}

// A block whose data decodes to fewer bytes than its pixels take is refused
// with where it is, and no output is written: OpenEXR would fill what it
// lacks from the block before, and the tool render a damaged frame.
TEST(OfxRender, RefusesBlocksThatDecodeToTooFewBytes)
{
    TempDir dir;
    for (const DamagedFile &file : shortBlocks()) {
        SCOPED_TRACE(file.name);
        file.write(dir.file("in.exr"));
        expectInputRefused(dir, file.reason);
    }
}

// Files at the edge of what ofx-render takes read as they were written: a
// DWA band of exactly 64 MiB for a frame of one line; a flat picture that
// ZIP packs a thousand times over; extra channels sampled at every other
// pixel, which take a quarter of what they would at each.
TEST(ExrFiles, FilesAtTheEdgeOfTheBoundsRead)
{
    TempDir dir;
    const std::string path = dir.file("frame.exr");
    const auto image = [](std::vector<FixtureChannel> channels, int width, int height) {
        FixtureImage image = imageOf(std::move(channels));
        image.dataWindow = image.displayWindow = {0, 0, width, height};
        return image;
    };
    const auto flat = [](const char *name, float value, Imf::PixelType type) {
        return FixtureChannel{name, value, type, 0};
    };
    FixtureImage subsampled = image({{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}}, 64, 64);
    for (const char *name : {"Z", "id", "motion.u", "motion.v"})
        subsampled.channels.push_back({name, 0.5f, Imf::FLOAT, 0.001f, 2});
    const struct {
        const char *name;
        FixtureImage image;
        Imf::Compression compression;
    } rows[] = {
        {"a DWA band of 64 MiB",
         image({flat("R", 0.1f, Imf::FLOAT), flat("G", 0.2f, Imf::FLOAT), flat("B", 0.3f, Imf::FLOAT),
                flat("A", 1, Imf::FLOAT)},
               16384, 1),
         Imf::DWAB_COMPRESSION},
        {"a flat 4096 x 4096 picture in ZIP",
         image({flat("R", 0.1f, Imf::HALF), flat("G", 0.2f, Imf::HALF), flat("B", 0.3f, Imf::HALF)}, 4096, 4096),
         Imf::ZIP_COMPRESSION},
        {"extra channels sampled at every other pixel", subsampled, Imf::NO_COMPRESSION},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        writeFixture(path, row.image, {.compression = row.compression});
        const Frame frame = readExr(path);
        EXPECT_EQ(frame.dataWindow, row.image.dataWindow);
        const std::size_t pixels = std::size_t(row.image.dataWindow.width) * std::size_t(row.image.dataWindow.height);
        ASSERT_EQ(frame.pixels.size(), 4 * pixels);
        for (const std::size_t i : {std::size_t{0}, pixels / 2 + 1, pixels - 1})
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_NEAR(frame.pixels[4 * i + c], fixtureValue(row.image.channels[c], i), 1e-3f)
                    << "pixel " << i << " component " << c;
    }
}

// Channels sampled every few lines read in every compression whose blocks
// are checked, whatever lines a band starts and ends on, below the origin
// too: a band holds only the lines whose number is a multiple of the
// sampling, and must not be refused for the bytes of the others.
TEST(ExrFiles, ChannelsSampledEveryFewLinesReadInEveryBand)
{
    TempDir dir;
    const std::string path = dir.file("frame.exr");
    for (const int sampling : {2, 3}) {
        FixtureImage image = imageOf({{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}, {"Z", 0.5f, Imf::HALF, 0.001f, sampling}});
        for (const PixelRect window : {PixelRect{-6, -9 * sampling, 12, 11 * sampling}, PixelRect{6, sampling, 12, 11 * sampling}})
            for (const Imf::Compression compression :
                 {Imf::NO_COMPRESSION, Imf::RLE_COMPRESSION, Imf::ZIPS_COMPRESSION, Imf::ZIP_COMPRESSION}) {
                SCOPED_TRACE("sampling " + std::to_string(sampling) + ", line " + std::to_string(window.y) +
                             ", compression " + std::to_string(compression));
                image.dataWindow = image.displayWindow = window;
                writeFixture(path, image, {.compression = compression});
                const Frame frame = readExr(path);
                const std::size_t pixels = std::size_t(window.width) * std::size_t(window.height);
                ASSERT_EQ(frame.pixels.size(), 4 * pixels);
                for (std::size_t i = 0; i < pixels; ++i)
                    ASSERT_EQ(frame.pixels[4 * i], fixtureValue(image.channels[0], i)) << "pixel " << i;
            }
    }
}

// A ZIP band of noise, which ZIP stores as it is, reads also where a channel
// is sampled less often than once a band: the band that holds its line takes
// more than one without it.
TEST(ExrFiles, NoiseReadsInBandsOfAChannelSampledLessOftenThanOnceABand)
{
    TempDir dir;
    const std::string path = dir.file("frame.exr");
    const Imath::Box2i window({0, -34}, {7, 33});
    Imf::Header header(window, window);
    header.compression() = Imf::ZIP_COMPRESSION;
    std::mt19937 noise(1);
    std::deque<std::vector<std::uint32_t>> pixels;
    Imf::FrameBuffer buffer;
    for (const auto &[name, ySampling] : {std::pair{"R", 1}, {"G", 1}, {"B", 1}, {"Z", 17}}) {
        header.channels().insert(name, Imf::Channel(Imf::FLOAT, 1, ySampling));
        // Bits of finite floats.
        std::vector<std::uint32_t> &channel = pixels.emplace_back(std::size_t(8 * 68 / ySampling));
        std::generate(channel.begin(), channel.end(), [&noise] { return std::uint32_t(noise()) & 0x3fffffffu; });
        buffer.insert(name, Imf::Slice::Make(Imf::FLOAT, channel.data(), window, 4, 4 * 8, 1, ySampling));
    }
    {
        Imf::OutputFile file(path.c_str(), header);
        file.setFrameBuffer(buffer);
        file.writePixels(68);
    }
    const Frame frame = readExr(path);
    ASSERT_EQ(frame.pixels.size(), 4u * 8 * 68);
    for (std::size_t i = 0; i < 8 * 68; ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(frame.pixels[4 * i]), pixels[0][i]) << "pixel " << i;
}

// Each compression reads into the frame what was written, band by band,
// also where the window starts off the origin and its height is no
// multiple of the lines the compression decodes at once.
TEST(ExrFiles, EveryCompressionReadsItsWholeWindow)
{
    TempDir dir;
    const std::string path = dir.file("frame.exr");
    FixtureImage image = imageOf({{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}, {"A", 0.5f, Imf::HALF}});
    image.dataWindow = {-3, -37, 40, 301};
    image.displayWindow = {0, 0, 40, 200};
    const std::size_t pixels = 40 * 301;
    for (int compression = 0; compression < Imf::NUM_COMPRESSION_METHODS; ++compression) {
        SCOPED_TRACE("compression " + std::to_string(compression));
        writeFixture(path, image, {.compression = Imf::Compression(compression)});
        const Frame frame = readExr(path);
        ASSERT_EQ(frame.pixels.size(), 4 * pixels);
        // DWA codes R, G and B lossily, and PXR24 keeps 24 of a float's 32
        // bits: near, not equal.
        const float tolerance = compression == Imf::DWAA_COMPRESSION || compression == Imf::DWAB_COMPRESSION ? 0.05f
                                : compression == Imf::PXR24_COMPRESSION                                     ? 1e-4f
                                                                                                            : 0;
        for (std::size_t i = 0; i < pixels; ++i)
            for (std::size_t c = 0; c < 3; ++c) {
                const float expected = fixtureValue(image.channels[c], i);
                ASSERT_NEAR(frame.pixels[4 * i + c], expected, tolerance * expected)
                    << "pixel " << i << " component " << c;
            }
    }
}

// Integer channels beside the picture (object ids) do not stop a render.
TEST(OfxRender, RendersAPictureBesideIntegerChannels)
{
    TempDir dir;
    const std::string in = dir.file("in.exr"), out = dir.file("out.exr");
    writeFixture(in, {imageOf({{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}, {"id", 5, Imf::UINT}})});
    EXPECT_EQ(runTool({"--bundle", bundle(), "--input", in, "--output", out}).code, 0);
    EXPECT_EQ(readExr(out).pixels.size(), 4u * 2 * 4);
}

// A file reads as its full-resolution image however it stores it: tiles
// smaller or larger than its window, more levels, a preview in its header.
TEST(ExrFiles, EveryLayoutReadsAsTheFullResolutionImage)
{
    TempDir dir;
    const std::string path = dir.file("frame.exr");
    FixtureImage image = imageOf({{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}});
    image.dataWindow = {-3, 7, 5, 3};
    image.displayWindow = {0, 0, 16, 9};
    const struct {
        const char *name;
        FixtureLayout layout;
    } rows[] = {
        {"scanlines", {}},
        {"tiles", {.tiles = Imf::TileDescription(2, 2)}},
        {"tiles larger than the window", {.tiles = Imf::TileDescription(64, 64)}},
        {"mipmapped", {.tiles = Imf::TileDescription(2, 2, Imf::MIPMAP_LEVELS)}},
        {"ripmapped", {.compression = Imf::PIZ_COMPRESSION, .tiles = Imf::TileDescription(2, 1, Imf::RIPMAP_LEVELS)}},
        {"a preview", {.previewSide = 3}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        writeFixture(path, image, row.layout);
        const Frame frame = readExr(path);
        EXPECT_EQ(frame.dataWindow, image.dataWindow);
        EXPECT_EQ(frame.displayWindow, image.displayWindow);
        ASSERT_EQ(frame.pixels.size(), 4u * 5 * 3);
        for (std::size_t i = 0; i < 15; ++i) {
            for (std::size_t c = 0; c < 3; ++c)
                EXPECT_EQ(frame.pixels[4 * i + c], fixtureValue(image.channels[c], i)) << "pixel " << i;
            EXPECT_EQ(frame.pixels[4 * i + 3], 1.0f) << "pixel " << i;
        }
    }
}

// A render's cropped data window with many AOVs beside the picture, in
// DWAB's bands of 256 lines: its band takes more than four frames, which
// must not be mistaken for a file that claims far more than its picture.
TEST(ExrFiles, ACroppedWindowOfManyLayersReads)
{
    TempDir dir;
    const std::string path = dir.file("frame.exr");
    FixtureImage image = imageOf({{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}, {"A", 0.5f}});
    for (int layer = 0; layer < 56; ++layer)
        image.channels.push_back({"aov" + std::to_string(layer) + ".R", 0.5f, Imf::HALF});
    image.dataWindow = {0, 300, 1920, 400};
    image.displayWindow = {0, 0, 1920, 1080};
    writeFixture(path, image, {.compression = Imf::DWAB_COMPRESSION});
    const Frame frame = readExr(path);
    EXPECT_EQ(frame.dataWindow, image.dataWindow);
    ASSERT_EQ(frame.pixels.size(), 4u * 1920 * 400);
    // DWA codes R, G and B lossily: the values are near, not equal.
    for (const std::size_t i : {std::size_t{0}, std::size_t{1920 * 400 - 1}}) {
        const float expected = fixtureValue(image.channels[0], i);
        EXPECT_NEAR(frame.pixels[4 * i], expected, 0.05 * expected) << "pixel " << i;
    }
}

TEST(ExrFiles, WindowsAndPixelShapeSurviveAWriteAndARead)
{
    TempDir dir;
    const std::string path = dir.file("frame.exr");
    Frame frame(PixelRect{-3, 7, 5, 4}, PixelRect{0, 0, 16, 9}, 1.5f);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i)
        frame.pixels[i] = float(i) / 8;
    writeExr(path, frame);
    const Frame back = readExr(path);
    EXPECT_EQ(back.dataWindow, frame.dataWindow);
    EXPECT_EQ(back.displayWindow, frame.displayWindow);
    EXPECT_EQ(back.pixelAspectRatio, 1.5f);
    EXPECT_EQ(back.pixels, frame.pixels);
}

// The output keeps where the input's pixels sit in the picture: its data
// window inside its display window and the shape of its pixels; the pixels
// are graded as the same pixels at the origin are.
TEST(OfxRender, KeepsTheInputsWindowsAndPixelAspectRatio)
{
    TempDir dir;
    const std::vector<FixtureChannel> channels = {{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}, {"A", 0.5f}};
    FixtureImage placed = imageOf(channels), atOrigin = imageOf(channels);
    placed.dataWindow = {100, 50, 96, 54};
    placed.displayWindow = {0, 0, 320, 200};
    placed.pixelAspectRatio = 2;
    atOrigin.dataWindow = atOrigin.displayWindow = {0, 0, 96, 54};
    writeFixture(dir.file("placed.exr"), {placed});
    writeFixture(dir.file("origin.exr"), {atOrigin});
    for (const char *name : {"placed", "origin"})
        ASSERT_EQ(runTool({"--bundle", bundle(), "--input", dir.file(name + std::string(".exr")), "--set",
                           "liftR=0.25", "--output", dir.file(name + std::string("-out.exr"))})
                      .code,
                  0)
            << name;

    const Imf::Header header = Imf::InputFile(dir.file("placed-out.exr").c_str()).header();
    EXPECT_EQ(header.dataWindow(), Imath::Box2i({100, 50}, {195, 103}));
    EXPECT_EQ(header.displayWindow(), Imath::Box2i({0, 0}, {319, 199}));
    EXPECT_EQ(header.pixelAspectRatio(), 2.0f);
    const Frame graded = readExr(dir.file("placed-out.exr")), reference = readExr(dir.file("origin-out.exr"));
    EXPECT_EQ(graded.pixels, reference.pixels);
    EXPECT_NE(graded.pixels, readExr(dir.file("placed.exr")).pixels) << "the frame must be graded";

    // The OpenCL render gets the same pixels where they sit.
    ASSERT_EQ(runTool({"--bundle", bundle(), "--input", dir.file("placed.exr"), "--set", "liftR=0.25", "--gpu",
                       "opencl", "--output", dir.file("opencl-out.exr")})
                  .code,
              0);
    const Frame openCL = readExr(dir.file("opencl-out.exr"));
    EXPECT_EQ(openCL.dataWindow, graded.dataWindow);
    ASSERT_EQ(openCL.pixels.size(), graded.pixels.size());
    for (std::size_t i = 0; i < graded.pixels.size(); ++i)
        ASSERT_NEAR(openCL.pixels[i], graded.pixels[i], 1e-4f * std::max(1.0f, std::fabs(graded.pixels[i])))
            << "element " << i;
}

} // namespace
