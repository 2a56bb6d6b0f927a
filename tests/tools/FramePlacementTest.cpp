/*
 * Checks where a Frame's data window lands in OpenFX's coordinates, which count rows up from the
 * display window's bottom-left pixel. It checks this through boundsOf and through the copies both
 * ways between a Frame and a testhost::HostImage, for every row of kPlacements.
 */
#include "FramePlacement.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace {

// A pixel that holds the place it was written at.
std::vector<float> placeMark(int x, int y)
{
    // The x and y go into the first two of four floats, so a pixel copied to the wrong place shows
    // where it came from.
    return {float(x), float(y), 0.5f, 1};
}

std::vector<float> pixelAt(const float *pixel)
{
    return {pixel, pixel + 4};
}

struct Placement {
    const char *name;
    PixelRect dataWindow, displayWindow;
    OfxRectI bounds; // OpenFX's, rows counted up from the display window's bottom
};

// The display window's bottom-left pixel is OpenFX's (0, 0), wherever the
// windows lie in the file's grid.
const Placement kPlacements[] = {
    {"the data window filling the display window", {0, 0, 4, 3}, {0, 0, 4, 3}, {0, 0, 4, 3}},
    {"the data window at the display window's top-left", {0, 0, 2, 1}, {0, 0, 5, 3}, {0, 2, 2, 3}},
    {"the data window at the display window's bottom-right", {3, 2, 2, 1}, {0, 0, 5, 3}, {3, 0, 5, 1}},
    {"the data window inside, away from the origin", {13, 6, 7, 5}, {0, 0, 40, 30}, {13, 19, 20, 24}},
    {"the data window overhanging every side", {-4, -3, 9, 8}, {0, 0, 5, 3}, {-4, -2, 5, 6}},
    {"the display window away from the origin", {20, 31, 6, 4}, {-10, 25, 40, 12}, {30, 2, 36, 6}},
};

// For the display window away from the origin: x1 = 20 - (-10) = 30 and x2 = 30 + 6 = 36; y2 = 25
// + 12 - 31 = 6, the display window's bottom edge less the data window's top, and y1 = 6 - 4 = 2.
TEST(FramePlacement, TheDataWindowLiesWhereItLiesInThePicture)
{
    for (const Placement &row : kPlacements) {
        SCOPED_TRACE(row.name);
        const OfxRectI bounds = boundsOf(Frame(row.dataWindow, row.displayWindow));
        EXPECT_EQ(bounds.x1, row.bounds.x1);
        EXPECT_EQ(bounds.y1, row.bounds.y1);
        EXPECT_EQ(bounds.x2, row.bounds.x2);
        EXPECT_EQ(bounds.y2, row.bounds.y2);
    }
}

// Each way on its own, so that a fault in one is not hidden by the same
// fault in the other: the frame's top row is the image's highest.
TEST(FramePlacement, TheFramesTopRowIsTheImagesHighest)
{
    for (const Placement &row : kPlacements) {
        SCOPED_TRACE(row.name);
        Frame frame(row.dataWindow, row.displayWindow);
        testhost::HostImage image(testhost::HostImage::Layout{row.bounds});
        for (int y = 0; y < row.dataWindow.height; ++y)
            for (int x = 0; x < row.dataWindow.width; ++x) {
                const std::vector<float> mark = placeMark(x, y);
                std::copy(mark.begin(), mark.end(), frame.at(x, y));
            }
        copyIntoImage(frame, image);
        // Frame rows count down from the data window's top while OpenFX rows count up, so frame
        // pixel (x, y) sits at (x1 + x, y2 - 1 - y); with bounds {0, 2, 2, 3}, pixel (0, 0) lands
        // at (0, 2).
        for (int y = 0; y < row.dataWindow.height; ++y)
            for (int x = 0; x < row.dataWindow.width; ++x)
                ASSERT_EQ(pixelAt(image.pixel(row.bounds.x1 + x, row.bounds.y2 - 1 - y)), placeMark(x, y))
                    << "the frame's pixel " << x << ", " << y << " counted from its top-left corner";

        // Each host pixel holds its own OpenFX coordinates, so the frame read back shows which
        // host pixel each of its pixels came from.
        testhost::HostImage rendered(testhost::HostImage::Layout{row.bounds});
        for (int y = row.bounds.y1; y < row.bounds.y2; ++y)
            for (int x = row.bounds.x1; x < row.bounds.x2; ++x) {
                const std::vector<float> mark = placeMark(x, y);
                std::copy(mark.begin(), mark.end(), rendered.pixel(x, y));
            }
        Frame back(row.dataWindow, row.displayWindow);
        copyFromImage(rendered, back);
        for (int y = 0; y < row.dataWindow.height; ++y)
            for (int x = 0; x < row.dataWindow.width; ++x)
                ASSERT_EQ(pixelAt(back.at(x, y)), placeMark(row.bounds.x1 + x, row.bounds.y2 - 1 - y))
                    << "the frame's pixel " << x << ", " << y << " counted from its top-left corner";
    }
}

TEST(FramePlacement, CornersBeyondOpenFXsCoordinatesAreRefused)
{
    // The data window's left edge lies 4,000,000,000 pixels right of the display window's, beyond
    // an OfxRectI's int coordinates, so boundsOf must throw rather than wrap.
    const Frame frame(PixelRect{2'000'000'000, 0, 1, 1}, PixelRect{-2'000'000'000, 0, 1, 1});
    EXPECT_THROW(boundsOf(frame), std::runtime_error);
}

} // namespace
