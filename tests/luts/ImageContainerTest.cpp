/*
 * Tests how ImageContainer serves PNGs from the bundle's archive. An image is decoded once per
 * name and size and then served from a cache until release. A flip reverses its rows, other sizes
 * give Lanczos-resized copies, and a negative size keys it by name alone. Each test packs the
 * archive through BundleFixture before calling getImage, and often repacks it to show whether a
 * later call reads it again; failed loads raise the fatal status, log why and leave nothing
 * cached.
 */
#include "BundleFixture.h"
#include "PngFiles.h"

#include "shared/ImageContainer.h"
#include "shared/LanczosResize.h"

#include <algorithm>
#include <array>

namespace {

using lutstest::encodePng;
using lutstest::patternPixels;
using lutstest::pngClaimingSize;

class ImageContainerTest : public BundleFixture {
protected:
    static constexpr std::uint32_t kWidth = 5;
    static constexpr std::uint32_t kHeight = 3;

    // Stores the image as test_images/ramp.png while the tests ask for plain ramp.png, so getImage
    // looks names up in that folder. The default is the 5 × 3 pattern.
    void packPattern(const std::vector<std::uint8_t> &pixels = patternPixels(kWidth, kHeight))
    {
        packArchive({{"test_images/ramp.png", encodePng(pixels, kWidth, kHeight)}});
    }

    // Copies getImageSize bytes from the image's start, so whole images compare as vectors.
    static std::vector<std::uint8_t> pixelsOf(const Image &image)
    {
        return {image.getImageData(), image.getImageData() + image.getImageSize()};
    }
};

TEST_F(ImageContainerTest, OwnSizeGivesThePngsPixelsAndTheSameImageTwice)
{
    packPattern();
    const Image *first = ImageContainer::getInstance().getImage("ramp.png", kWidth, kHeight, false);
    EXPECT_EQ(first->getWidth(), kWidth);
    EXPECT_EQ(first->getHeight(), kHeight);
    EXPECT_EQ(pixelsOf(*first), patternPixels(kWidth, kHeight));

    // A changed archive is not decoded again for a name and size already held.
    std::vector<std::uint8_t> changed(4 * kWidth * kHeight, 9);
    // All 60 bytes (4 · 5 · 3) are 9, unlike the pattern, so any rereading of the archive would
    // show in the pixels.
    packPattern(changed);
    const Image *second = ImageContainer::getInstance().getImage("ramp.png", kWidth, kHeight, false);
    // Pointer equality shows that the cached object came back, not a second decode.
    EXPECT_EQ(second, first);
    EXPECT_EQ(pixelsOf(*second), patternPixels(kWidth, kHeight));
}

TEST_F(ImageContainerTest, AfterReleaseTheImageIsDecodedAnew)
{
    packPattern();
    ImageContainer::getInstance().getImage("ramp.png", kWidth, kHeight, false);
    // Release drops the cached image, so the repacked archive's bytes are decoded on the next
    // call.
    ImageContainer::getInstance().release();

    const std::vector<std::uint8_t> changed(4 * kWidth * kHeight, 9);
    packPattern(changed);
    EXPECT_EQ(pixelsOf(*ImageContainer::getInstance().getImage("ramp.png", kWidth, kHeight, false)), changed);
}

TEST_F(ImageContainerTest, FlippedTheFirstRowIsThePngsLast)
{
    packPattern();
    const Image *image = ImageContainer::getInstance().getImage("ramp.png", kWidth, kHeight, true);
    const std::vector<std::uint8_t> png = patternPixels(kWidth, kHeight);
    // Each row is 20 bytes. Target row 0 must equal PNG bytes 40 to 60, the PNG's third and last
    // row.
    const std::size_t row = 4 * kWidth;
    for (std::uint32_t y = 0; y < kHeight; ++y)
        EXPECT_TRUE(std::equal(png.begin() + (kHeight - 1 - y) * row, png.begin() + (kHeight - y) * row,
                               image->getImageData() + y * row))
            << "row " << y;
}

// Requests at another size than the PNG's, each a resized copy of exactly
// width · height · 4 bytes (none for a zero size).
struct SizeCase {
    const char *name;
    int width;
    int height;
};

class ImageSizes : public ImageContainerTest, public testing::WithParamInterface<SizeCase> {};

TEST_P(ImageSizes, GiveThatManyBytes)
{
    packPattern();
    const SizeCase &size = GetParam();
    const Image *image = ImageContainer::getInstance().getImage("ramp.png", size.width, size.height, false);
    EXPECT_EQ(image->getWidth(), static_cast<std::uint32_t>(size.width));
    EXPECT_EQ(image->getHeight(), static_cast<std::uint32_t>(size.height));
    // Four bytes a pixel: Larger gives 4 · 12 · 7 = 336 bytes, and ZeroWidth gives 0.
    EXPECT_EQ(image->getImageSize(), 4u * size.width * size.height);
    // The same name and size asked again returns the cached copy.
    EXPECT_EQ(ImageContainer::getInstance().getImage("ramp.png", size.width, size.height, false), image);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImageSizes,
                         testing::Values(SizeCase{"Larger", 12, 7}, SizeCase{"Smaller", 2, 2},
                                         SizeCase{"OnePixel", 1, 1}, SizeCase{"ZeroWidth", 0, 4},
                                         SizeCase{"ZeroBoth", 0, 0}),
                         [](const auto &info) { return info.param.name; });

// An opaque square on a transparent ground, resized by 5/4: Lanczos ringing
// may not spill coverage past the square's edge. Each pixel is covered
// wholly or not at all, never where its centre lies outside the square, and
// always where it lies a source pixel inside; covered pixels keep the
// resized colours.
TEST_F(ImageContainerTest, ResizedCoverageStopsAtTheDrawnEdge)
{
    // Going from 16 to 20 pixels is a factor of 1.25, so each target pixel spans 0.8 source
    // pixels.
    constexpr std::uint32_t kSide = 16, kTarget = 20;
    constexpr std::uint32_t kLow = 5, kHigh = 11; // the square's first and past-last source pixel
    std::vector<std::uint8_t> square(4 * kSide * kSide, 0);
    for (std::uint32_t y = kLow; y < kHigh; ++y)
        for (std::uint32_t x = kLow; x < kHigh; ++x)
            std::copy_n(std::array<std::uint8_t, 4>{200, 90, 30, 255}.begin(), 4, square.begin() + 4 * (y * kSide + x));
    packArchive({{"test_images/ramp.png", encodePng(square, kSide, kSide)}});
    const Image *image = ImageContainer::getInstance().getImage("ramp.png", kTarget, kTarget, false);
    std::vector<std::uint8_t> colours(4 * kTarget * kTarget);
    resizeLanczos3(square.data(), kSide, kSide, colours.data(), kTarget, kTarget);

    // A target pixel's centre in source pixels, against the square's edges.
    const auto inside = [](std::uint32_t target, double margin) {
        // Target pixel 6 centres at 6.5 · 0.8 = 5.2. That is inside the square [5, 11) with margin
        // 0, but not with margin 1, which needs more than 6.
        const double centre = (target + 0.5) * kSide / kTarget;
        return centre > kLow + margin && centre < kHigh - margin;
    };
    std::size_t covered = 0;
    for (std::uint32_t y = 0; y < kTarget; ++y) {
        for (std::uint32_t x = 0; x < kTarget; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const std::uint8_t *pixel = image->getImageData() + 4 * (y * kTarget + x);
            // Coverage must be all or nothing; any partial alpha stops the test here.
            ASSERT_TRUE(pixel[3] == 0 || pixel[3] == 255) << int(pixel[3]);
            if (pixel[3] == 0) {
                // A transparent pixel may not lie a whole source pixel inside the square on both
                // axes.
                EXPECT_FALSE(inside(x, 1.0) && inside(y, 1.0));
                continue;
            }
            ++covered;
            // A covered pixel's centre must lie within the square, and its colour must equal a
            // direct resizeLanczos3 of the same source. Only the three colour bytes are compared,
            // since alpha was checked above.
            EXPECT_TRUE(inside(x, 0.0) && inside(y, 0.0));
            EXPECT_TRUE(std::equal(pixel, pixel + 3, colours.begin() + 4 * (y * kTarget + x)));
        }
    }
    // Without this, a wholly transparent result would pass every check above.
    EXPECT_GT(covered, 0u);
}

TEST_F(ImageContainerTest, ANegativeSizeKeysTheImageByItsNameAlone)
{
    packPattern();
    // A negative width gives an image holding no bytes. A later call with other sizes, here a
    // negative height, receives that same image.
    const Image *first = ImageContainer::getInstance().getImage("ramp.png", -1, 4, false);
    EXPECT_EQ(ImageContainer::getInstance().getImage("ramp.png", 3, -7, false), first);
    EXPECT_EQ(first->getImageSize(), 0u);
}

// An image the archive lacks, or whose bytes do not decode as a PNG, fails
// with the fatal status and the reason logged, and nothing is cached: the
// archive with a good PNG then gives the image.
struct UnusableCase {
    const char *name;
    std::map<std::string, std::string> entries;
    const char *logged;
};

class UnusableImages : public ImageContainerTest, public testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusableImages, FailWithTheReasonLoggedAndNothingCached)
{
    // The case's entries replace the archive; none of them holds a usable ramp.png.
    packArchive(GetParam().entries);
    // The call must raise the fatal OpenFX status rather than return an image.
    EXPECT_EQ(raisedStatus([] { ImageContainer::getInstance().getImage("ramp.png", 4, 2, false); }),
              kOfxStatErrFatal);
    EXPECT_NE(log.text().find(GetParam().logged), std::string::npos) << log.text();

    // A good archive then yields the pattern at once, which shows the failed attempt left nothing
    // in the cache.
    packPattern();
    const Image *image = ImageContainer::getInstance().getImage("ramp.png", kWidth, kHeight, false);
    EXPECT_EQ(pixelsOf(*image), patternPixels(kWidth, kHeight));
}

// Logged texts are found as substrings. Truncated keeps only the first 60 bytes of a valid PNG and
// checks just the message's prefix.
INSTANTIATE_TEST_SUITE_P(
    Entries, UnusableImages,
    testing::Values(
        UnusableCase{"Missing", {{"test_images/other.png", "x"}},
                     "Unable to load image ramp.png: the bundle's archive lacks it"},
        UnusableCase{"NotAPng", {{"test_images/ramp.png", "not a png"}}, "Unable to decode image ramp.png: not a PNG"},
        UnusableCase{"Truncated",
                     {{"test_images/ramp.png", encodePng(patternPixels(4, 4), 4, 4).substr(0, 60)}},
                     "Unable to decode image ramp.png: "},
        UnusableCase{"HugeHeader",
                     {{"test_images/ramp.png", pngClaimingSize(60000, 60000)}},
                     "Unable to decode image ramp.png: PNG size 60000x60000 outside 1..16384"}),
    [](const auto &info) { return info.param.name; });

TEST_F(ImageContainerTest, WithoutAnArchiveTheFatalStatusAndNothingCached)
{
    // Nothing was packed, so the archive file itself is absent when getImage first runs.
    EXPECT_EQ(raisedStatus([] { ImageContainer::getInstance().getImage("ramp.png", 2, 2, false); }),
              kOfxStatErrFatal);
    EXPECT_NE(log.text().find("Unable to load archive"), std::string::npos);

    packPattern();
    const Image *image = ImageContainer::getInstance().getImage("ramp.png", kWidth, kHeight, false);
    EXPECT_EQ(pixelsOf(*image), patternPixels(kWidth, kHeight));
}

} // namespace
