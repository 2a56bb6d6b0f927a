/*
 * Checks parseFrameSize on WIDTHxHEIGHT text: sizes up to 65536 pixels a side and 67108864 pixels
 * in all are taken. Each refusal throws std::invalid_argument whose message is "bad size: ", then
 * the text given, then one of three kinds of reason.
 */
#include "FrameSize.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

const std::string kForm = ": it takes WIDTHxHEIGHT, two whole numbers of pixels such as 1920x1080";
const std::string kSide = " pixels are more than the 65536 pixels a side of the largest frame ofx-render takes";
// 67108864 is both 8192 x 8192 and 65536 x 1024, so the rows at each of those sizes meet the limit
// exactly.
const std::string kPixels = " pixels are more than the 67108864 pixels of the largest frame ofx-render takes";

// The limits hold for each side alone, whichever it is, and for the two
// together at the pixel limit's edge.
TEST(FrameSize, TakesEachSideUpToItsLimitAndNoFurther)
{
    const struct {
        const char *text;
        FrameSize size;
    } taken[] = {
        {"1x1", {1, 1}},
        {"65536x1", {65536, 1}},
        {"1x65536", {1, 65536}},
        {"65536x1024", {65536, 1024}},
        {"1024x65536", {1024, 65536}},
        {"8192x8192", {8192, 8192}},
        {"0001920x1080", {1920, 1080}},
    };
    for (const auto &row : taken) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(parseFrameSize(row.text), row.size);
    }
}

TEST(FrameSize, RefusalsNameTheTextGiven)
{
    // A text past the side limit gets the side reason even when its product also passes the pixel
    // limit, as 65537x65537 shows. Text that does not fit the form, a plus sign, and numbers too
    // large to hold all get the form reason, while -8x8 is read and refused as no frame.
    const struct {
        const char *text;
        std::string reason;
    } refused[] = {
        {"65537x1", ": 65537 x 1" + kSide},
        {"1x65537", ": 1 x 65537" + kSide},
        {"70000x1", ": 70000 x 1" + kSide},
        {"1x70000", ": 1 x 70000" + kSide},
        {"65537x65537", ": 65537 x 65537" + kSide},
        {"65536x1025", ": 65536 x 1025" + kPixels},
        {"1025x65536", ": 1025 x 65536" + kPixels},
        {"8193x8192", ": 8193 x 8192" + kPixels},
        {"8192x8193", ": 8192 x 8193" + kPixels},
        {"0x10", ": 0 x 10 pixels are no frame"},
        {"10x0", ": 10 x 0 pixels are no frame"},
        {"-8x8", ": -8 x 8 pixels are no frame"},
        {"8x", kForm},
        {"x8", kForm},
        {"x", kForm},
        {"8", kForm},
        {"8x8x8", kForm},
        {"8X8", kForm},
        {"8 x 8", kForm},
        {"+8x8", kForm},
        {"1.5x2", kForm},
        {"0x8x", kForm},
        {"99999999999999999999x1", kForm},
    };
    for (const auto &row : refused) {
        SCOPED_TRACE(row.text);
        try {
            parseFrameSize(row.text);
            ADD_FAILURE() << "taken";
        } catch (const std::invalid_argument &error) {
            EXPECT_EQ(error.what(), "bad size: " + std::string(row.text) + row.reason);
        }
    }
}

} // namespace
