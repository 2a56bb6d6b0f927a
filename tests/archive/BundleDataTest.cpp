/*
 * Opens the data archive inside the built bundle, whose folder comes from an environment variable
 * set when run through ctest. The tests check the exact list of entries, the kernel sources copied
 * verbatim, and the content of the generated cubes and test images. Fixture helpers read one
 * entry, load a 33-point 3D cube through LUTLoader, or decode a 1920 × 1080 PNG with lodepng as
 * the reference decoder. The bundle's own decodePng is compared with lodepng on every PNG, and is
 * fed every one-byte change of two of them. Image and cube checks sample known rows, columns and
 * points rather than whole files.
 */
#include "TestFiles.h"

#include "shared/FileArchive.h"
#include "shared/LUTLoader.h"
#include "shared/PngDecode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <lodepng.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

using Rgb = std::array<float, 3>;

constexpr std::uint32_t kCubeSize = 33;

// The entries made at build time; the kernel sources are added to the expected set separately, and
// only when their checkout file is not empty.
const std::vector<std::string> kGeneratedEntries{
    "GAMUT LIMIT/B_Gamut_Limit.cube", "GAMUT LIMIT/G_Gamut_Limit.cube", "GAMUT LIMIT/R_Gamut_LImit.cube",
    "VD/VD_ZONES_000.cube",           "test_images/LightnesRamp.png",   "test_images/SaturationRamp.png",
    "test_images/tonemap.png",        "test_images/vdzones.png",
};

// The kernel sources travel verbatim; an empty placeholder is left out.
const std::pair<const char *, const char *> kKernelSources[] = {
    {"OCL/lut_cuda.h", "shared/lut_cuda.h"},
    {"OCL/tintora_cuda.cu", "sources/gpu/tintora_cuda.cu"},
};

// An unset variable reads as an empty string, which SetUp rejects.
std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value == nullptr ? std::string() : value;
}

class BundleDataTest : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string bundle = environment("SHADEFORGE_BUNDLE");
        // An ASSERT in SetUp stops the test before any helper touches an unopened archive.
        ASSERT_FALSE(bundle.empty()) << "run through ctest";
        ASSERT_TRUE(archive.openArchive(bundle + "/Contents/Resources/data.bin"));
    }

    std::vector<std::uint8_t> entry(const std::string &name)
    {
        std::vector<std::uint8_t> bytes;
        // A failed read is reported but still returns an empty vector, so the caller's own checks
        // fail instead of crashing.
        EXPECT_TRUE(archive.readFile(name, bytes)) << name;
        return bytes;
    }

    LUTLoader cube(const std::string &name)
    {
        LUTLoader lut;
        EXPECT_TRUE(lut.load(&archive, name)) << name;
        EXPECT_EQ(lut.getDimensions(), kCubeSize) << name;
        EXPECT_EQ(lut.getLUTType(), LUT3D) << name;
        return lut;
    }

    struct Png {
        std::vector<std::uint8_t> pixels;
        unsigned width = 0;
        unsigned height = 0;
        // Four bytes per RGBA pixel, row after row; with width 1920, pixel (2, 1) starts at byte 4
        // × (1920 + 2) = 7688.
        const std::uint8_t *at(unsigned x, unsigned y) const { return pixels.data() + 4 * (y * width + x); }
    };

    Png png(const std::string &name)
    {
        Png image;
        const std::vector<std::uint8_t> bytes = entry(name);
        // Without a colour type, lodepng::decode yields 8-bit RGBA, which is what at() assumes.
        EXPECT_EQ(lodepng::decode(image.pixels, image.width, image.height, bytes), 0u) << name;
        EXPECT_EQ(image.width, 1920u) << name;
        EXPECT_EQ(image.height, 1080u) << name;
        return image;
    }

    FileArchive archive;
};

Rgb at(const LUTLoader &lut, std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    // Red varies fastest, then green, then blue, three floats per point: (1, 0, 0) starts at float
    // 3 and (0, 0, 1) at 3 × 33 × 33 = 3267.
    const float *values = lut.getPtr() + 3 * (r + kCubeSize * g + kCubeSize * kCubeSize * b);
    return {values[0], values[1], values[2]};
}

TEST_F(BundleDataTest, HoldsEveryExpectedEntry)
{
    std::set<std::string> expected(kGeneratedEntries.begin(), kGeneratedEntries.end());
    for (const auto &[name, source] : kKernelSources) {
        // Sources are read from the checkout, so the expected bytes follow the files as they
        // change.
        const std::string path = std::string(SHADEFORGE_CHECKOUT) + "/" + source;
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        const std::vector<std::uint8_t> text = readBytes(path);
        // An empty source is left out of both the archive and the expected set.
        if (text.empty())
            continue;
        expected.insert(name);
        std::vector<std::uint8_t> withZero = text;
        // Every entry read from the archive ends with one extra zero byte.
        withZero.push_back(0);
        EXPECT_EQ(entry(name), withZero) << name;
    }
    const std::vector<std::string> files = archive.files();
    // Set equality also fails on any entry that was not expected.
    EXPECT_EQ(std::set<std::string>(files.begin(), files.end()), expected);
}

// The bundle decodes its own PNGs with the decoder compiled into it: on every
// one it gives what the reference decoder does.
TEST_F(BundleDataTest, TheBundlesDecoderReadsEveryPngAsTheReferenceDecoder)
{
    for (const std::string &name : kGeneratedEntries) {
        if (!name.ends_with(".png"))
            continue;
        SCOPED_TRACE(name);
        const Png reference = png(name);
        DecodedPng decoded;
        std::string error;
        ASSERT_TRUE(decodePng(entry(name), decoded, error)) << error;
        ASSERT_EQ(decoded.width, reference.width);
        ASSERT_EQ(decoded.height, reference.height);
        // Compares the whole RGBA buffer, byte for byte, with what lodepng produced.
        EXPECT_TRUE(std::equal(reference.pixels.begin(), reference.pixels.end(), decoded.pixels.get()));
    }
}

// A damaged image is refused, never shown changed: every change of one bit,
// and of all bits, of any one byte of the shipped PNGs is refused, or decodes
// to the very same image. The smallest grey one and the paletted one.
TEST_F(BundleDataTest, EveryChangedByteOfAShippedPngIsRefusedOrChangesNothing)
{
    for (const char *name : {"test_images/LightnesRamp.png", "test_images/vdzones.png"}) {
        SCOPED_TRACE(name);
        const std::vector<std::uint8_t> shipped = entry(name);
        DecodedPng original;
        std::string error;
        ASSERT_TRUE(decodePng(shipped, original, error)) << error;
        // Copied out once so every later decode is compared with the same bytes.
        const std::vector<std::uint8_t> pixels(original.pixels.get(), original.pixels.get() + original.byteCount());
        std::size_t refused = 0;
        std::size_t changes = 0;
        // One working copy; each change is undone right after its decode, so every try differs
        // from the shipped bytes in a single byte.
        std::vector<std::uint8_t> bytes = shipped;
        for (std::size_t at = 0; at < bytes.size(); ++at) {
            // Eight single-bit flips plus all bits at once: nine changes per byte.
            for (const std::uint8_t flip : {1, 2, 4, 8, 16, 32, 64, 128, 255}) {
                ++changes;
                bytes[at] ^= flip;
                DecodedPng decoded;
                if (!decodePng(bytes, decoded, error)) {
                    ++refused;
                    // A refusal must come with a reason.
                    ASSERT_FALSE(error.empty()) << at;
                } else {
                    ASSERT_EQ(decoded.width, original.width) << at;
                    ASSERT_EQ(decoded.height, original.height) << at;
                    ASSERT_TRUE(std::equal(pixels.begin(), pixels.end(), decoded.pixels.get()))
                        << "byte " << at << " changed by " << int{flip} << " changes the image";
                }
                bytes[at] ^= flip;
            }
        }
        // Only the archive's trailing zero is outside the PNG.
        EXPECT_EQ(changes - refused, 9u);
    }
}

TEST_F(BundleDataTest, GamutLimitsPullInOnlyTheirOwnPrimary)
{
    const std::pair<const char *, int> limits[] = {
        {"GAMUT LIMIT/R_Gamut_LImit.cube", 0},
        {"GAMUT LIMIT/G_Gamut_Limit.cube", 1},
        {"GAMUT LIMIT/B_Gamut_Limit.cube", 2},
    };
    // 1/32, so grey level i sits at i / 32 on every channel.
    const float step = 1.0f / (kCubeSize - 1);
    for (const auto &[name, primary] : limits) {
        SCOPED_TRACE(name);
        const LUTLoader lut = cube(name);
        for (std::uint32_t i = 0; i < kCubeSize; ++i)
            EXPECT_EQ(at(lut, i, i, i), (Rgb{i * step, i * step, i * step})) << "grey " << i;

        std::array<std::uint32_t, 3> pure{0, 0, 0};
        // For green, for example, the corner (0, 32, 0).
        pure[primary] = kCubeSize - 1;
        const Rgb limited = at(lut, pure[0], pure[1], pure[2]);
        EXPECT_GT(limited[primary], 0.5f);
        EXPECT_LT(limited[primary], 0.85f);
        // The other primaries pass untouched.
        std::array<std::uint32_t, 3> other{0, 0, 0};
        // The next primary in RGB order: for the red limit the green corner (0, 32, 0) must stay
        // (0, 1, 0).
        other[(primary + 1) % 3] = kCubeSize - 1;
        Rgb expected{0, 0, 0};
        expected[(primary + 1) % 3] = 1.0f;
        EXPECT_EQ(at(lut, other[0], other[1], other[2]), expected);
    }
}

TEST_F(BundleDataTest, ZonesMapLuminanceToFalseColours)
{
    const LUTLoader lut = cube("VD/VD_ZONES_000.cube");
    EXPECT_EQ(at(lut, 0, 0, 0), (Rgb{0.35f, 0.0f, 0.45f}));
    EXPECT_EQ(at(lut, 32, 32, 32), (Rgb{1.0f, 0.0f, 0.0f}));
    EXPECT_EQ(at(lut, 8, 8, 8), (Rgb{0.0f, 0.6f, 0.3f}));
    // Pure blue is dark: it shows as a shadow colour, not by its hue.
    EXPECT_EQ(at(lut, 0, 0, 32), (Rgb{0.0f, 0.0f, 0.8f}));

    std::set<Rgb> colours;
    // All 33³ = 35937 points of the cube.
    for (std::size_t i = 0; i < std::size_t{kCubeSize} * kCubeSize * kCubeSize; ++i)
        colours.insert({lut.getPtr()[3 * i], lut.getPtr()[3 * i + 1], lut.getPtr()[3 * i + 2]});
    EXPECT_EQ(colours.size(), 9u);
}

TEST_F(BundleDataTest, LightnessRampRisesFromBlackToWhite)
{
    const Png image = png("test_images/LightnesRamp.png");
    // Both the top and the bottom row are checked.
    for (unsigned y : {0u, image.height - 1}) {
        EXPECT_EQ(image.at(0, y)[0], 0);
        EXPECT_EQ(image.at(image.width - 1, y)[0], 255);
        for (unsigned x = 1; x < image.width; ++x) {
            const std::uint8_t *left = image.at(x - 1, y);
            const std::uint8_t *pixel = image.at(x, y);
            // Non-decreasing from left to right, grey and fully opaque.
            ASSERT_LE(left[0], pixel[0]) << x << "," << y;
            ASSERT_TRUE(pixel[0] == pixel[1] && pixel[1] == pixel[2] && pixel[3] == 255) << x << "," << y;
        }
    }
    // The lower half steps: eleven distinct greys.
    std::set<std::uint8_t> steps;
    for (unsigned x = 0; x < image.width; ++x)
        steps.insert(image.at(x, image.height - 1)[0]);
    EXPECT_EQ(steps.size(), 11u);
}

TEST_F(BundleDataTest, SaturationRampFadesFromFullColourToWhite)
{
    const Png image = png("test_images/SaturationRamp.png");
    // Every 97th column.
    for (unsigned x = 0; x < image.width; x += 97) {
        const std::uint8_t *top = image.at(x, 0);
        EXPECT_EQ(std::min({top[0], top[1], top[2]}), 0) << x;
        EXPECT_EQ(std::max({top[0], top[1], top[2]}), 255) << x;
        const std::uint8_t *bottom = image.at(x, image.height - 1);
        EXPECT_TRUE(bottom[0] == 255 && bottom[1] == 255 && bottom[2] == 255) << x;
    }
}

TEST_F(BundleDataTest, ToneMapRunsEachHueFromBlackToWhite)
{
    const Png image = png("test_images/tonemap.png");
    // Every 53rd row.
    for (unsigned y = 0; y < image.height; y += 53) {
        const std::uint8_t *left = image.at(0, y);
        const std::uint8_t *right = image.at(image.width - 1, y);
        EXPECT_TRUE(left[0] == 0 && left[1] == 0 && left[2] == 0) << y;
        EXPECT_TRUE(right[0] == 255 && right[1] == 255 && right[2] == 255) << y;
    }
    const std::uint8_t *middle = image.at(image.width / 2, 0);
    EXPECT_EQ(middle[0], 255); // pure red at the top, half way across
}

TEST_F(BundleDataTest, ZoneGuideIsALegendOnATransparentBackground)
{
    const Png image = png("test_images/vdzones.png");
    // Ten colours; the sets are compared for equality, so each one must also appear somewhere.
    const std::set<std::array<std::uint8_t, 3>> allowed{
        {0, 0, 0},       {89, 0, 115},  {0, 0, 204},  {0, 115, 230},  {0, 153, 77},
        {128, 128, 128}, {191, 191, 77}, {255, 217, 0}, {255, 128, 0}, {255, 0, 0},
    };
    std::size_t opaque = 0;
    std::set<std::array<std::uint8_t, 3>> seen;
    for (unsigned y = 0; y < image.height; ++y) {
        for (unsigned x = 0; x < image.width; ++x) {
            const std::uint8_t *pixel = image.at(x, y);
            // No partly transparent pixels.
            ASSERT_TRUE(pixel[3] == 0 || pixel[3] == 255) << x << "," << y;
            if (pixel[3] == 0)
                continue;
            ++opaque;
            seen.insert({pixel[0], pixel[1], pixel[2]});
        }
    }
    EXPECT_EQ(seen, allowed);
    EXPECT_EQ(image.at(image.width / 2, image.height / 2)[3], 0);
    // Less than a fifth of the image is opaque.
    EXPECT_LT(opaque, std::size_t{image.width} * image.height / 5);
}

} // namespace
