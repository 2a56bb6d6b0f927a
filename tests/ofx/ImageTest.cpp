/*
 * Checks that OFX::Image takes its row bytes, depth, components and bounds from the host's image
 * properties and addresses pixels from them, and that Clip::fetchImage returns a fetched image to
 * the host when reading it fails. testhost::HostImage builds the host's image in a chosen layout
 * and counts fetches and releases.
 */
#include "ofx/Clip.h"
#include "ofx/Exceptions.h"
#include "ofx/Image.h"
#include "HostedLayerTest.h"
#include "tests/host/HostClip.h"
#include "tests/host/HostImage.h"

#include <gtest/gtest.h>

namespace {

using ImageTest = HostedLayerTest;

TEST_F(ImageTest, PixelsAreAddressedFromTheImagesOwnBoundsAndRowBytes)
{
    // Layouts with offset and negative origins, padded rows and bottom-up rows, so addresses must
    // come from the image's own bounds and row bytes.
    const struct {
        OfxRectI bounds;
        int padding;
        bool bottomUp;
    } layouts[] = {
        {{0, 0, 7, 5}, 0, false},
        {{-3, 10, 4, 15}, 12, false},
        {{100, -40, 107, -35}, 4, true},
    };
    for (const auto &row : layouts) {
        testhost::HostImage hostImage({row.bounds, row.padding, row.bottomUp});
        OFX::Image image(hostImage.handle());
        EXPECT_EQ(image.getRowBytes(), hostImage.rowBytes());
        EXPECT_EQ(image.getPixelDepth(), OFX::eBitDepthFloat);
        EXPECT_EQ(image.getPixelComponents(), OFX::ePixelComponentRGBA);
        for (int y = row.bounds.y1; y < row.bounds.y2; ++y)
            for (int x = row.bounds.x1; x < row.bounds.x2; ++x)
                ASSERT_EQ(image.getPixelAddress(x, y), hostImage.pixel(x, y)) << x << "," << y;
        // One pixel past each edge gives no address.
        EXPECT_EQ(image.getPixelAddress(row.bounds.x1 - 1, row.bounds.y1), nullptr);
        EXPECT_EQ(image.getPixelAddress(row.bounds.x2, row.bounds.y1), nullptr);
        EXPECT_EQ(image.getPixelAddress(row.bounds.x1, row.bounds.y1 - 1), nullptr);
        EXPECT_EQ(image.getPixelAddress(row.bounds.x1, row.bounds.y2), nullptr);
    }
}

TEST_F(ImageTest, DepthAndComponentsAreReadFromTheHost)
{
    testhost::HostImage hostImage({{0, 0, 2, 2}, 0, false, kOfxBitDepthShort, "OfxImageComponentAlpha"});
    OFX::Image image(hostImage.handle());
    EXPECT_EQ(image.getPixelDepth(), OFX::eBitDepthUShort);
    EXPECT_EQ(image.getPixelComponents(), OFX::ePixelComponentAlpha);
    const auto *first = static_cast<unsigned char *>(image.getPixelAddress(0, 0));
    // A 16-bit single-channel pixel is 2 bytes, so pixel (1,1) lies one row and one pixel past
    // (0,0).
    EXPECT_EQ(static_cast<unsigned char *>(image.getPixelAddress(1, 1)) - first, image.getRowBytes() + 2);
}

// An image the layer cannot read fails the fetch, and the host gets it back:
// a host keeps an image it handed out locked until it is released.
TEST_F(ImageTest, AnImageThatCannotBeReadIsReleased)
{
    // Each property the image needs is removed in turn; fetched and released both at 1 show the
    // image went back once.
    for (const char *missing : {kOfxImagePropRowBytes, kOfxImagePropBounds, kOfxImageEffectPropComponents}) {
        SCOPED_TRACE(missing);
        testhost::HostImage hostImage({{0, 0, 2, 2}, 0, false});
        hostImage.props().remove(missing);
        testhost::HostClip hostClip;
        hostClip.image = &hostImage;
        OFX::Clip clip("Source", hostClip.handle(), hostClip.props.handle());
        EXPECT_THROW(clip.fetchImage(0), OFX::Exception::PropertyUnknownToHost);
        EXPECT_EQ(hostImage.fetched, 1);
        EXPECT_EQ(hostImage.released, 1);
    }
}

} // namespace
