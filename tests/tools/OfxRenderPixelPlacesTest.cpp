#include "ExrFixture.h"
#include "ToolRun.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <ImfHeader.h>
#include <ImfInputFile.h>

#include <cstddef>
#include <string>
#include <vector>

namespace {

// Every pixel of the fixture holds its own place in each channel, a
// thousandth apart from its neighbours', so a pixel that lands anywhere else
// in the output (rows flipped on the way in or out, a column shifted, the
// data window's offset lost) carries a value that is not the one expected
// there. The look is left at its defaults, which leave the pixels as they
// are but for float rounding, so the input is the expected output.
TEST(OfxRender, EachPixelStaysWhereItSat)
{
    TempDir dir;
    const std::string in = dir.file("in.exr"), out = dir.file("out.exr");
    const std::vector<FixtureChannel> channels = {{"R", 0.1f}, {"G", 0.2f}, {"B", 0.3f}, {"A", 0.5f}};
    const struct {
        const char *name;
        PixelRect dataWindow, displayWindow;
    } rows[] = {
        {"filling the display window", {0, 0, 7, 5}, {0, 0, 7, 5}},
        {"inside the display window, away from the origin", {13, 6, 7, 5}, {0, 0, 40, 30}},
        {"overhanging the display window on every side", {-4, -3, 9, 8}, {0, 0, 5, 3}},
        {"a display window away from the origin", {20, 31, 6, 4}, {-10, 25, 40, 12}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FixtureImage image;
        image.channels = channels;
        image.dataWindow = row.dataWindow;
        image.displayWindow = row.displayWindow;
        writeFixture(in, {image});
        ASSERT_EQ(runTool({"--bundle", bundle(), "--input", in, "--output", out}).code, 0);

        const Imf::Header header = Imf::InputFile(out.c_str()).header();
        EXPECT_EQ(header.dataWindow(), boxOf(row.dataWindow));
        EXPECT_EQ(header.displayWindow(), boxOf(row.displayWindow));
        const std::size_t pixels = std::size_t(row.dataWindow.width) * std::size_t(row.dataWindow.height);
        for (const FixtureChannel &channel : channels) {
            const std::vector<float> values = readFixtureChannel(out, channel.name);
            ASSERT_EQ(values.size(), pixels);
            for (std::size_t i = 0; i < pixels; ++i)
                ASSERT_NEAR(values[i], fixtureValue(channel, i), 1e-5f)
                    << "channel " << channel.name << " of the pixel " << i % std::size_t(row.dataWindow.width)
                    << ", " << i / std::size_t(row.dataWindow.width)
                    << " of the data window, counted from its top-left corner";
        }
    }
}

} // namespace
