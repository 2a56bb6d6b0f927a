/*
 * Checks that describeStatus gives an OfxStatus as its number, with its OpenFX name in parentheses
 * where it has one.
 */
#include "OfxStatusName.h"

#include <gtest/gtest.h>

namespace {

TEST(DescribeStatus, GivesTheNumberWithItsOpenFxName)
{
    const struct {
        OfxStatus status;
        const char *text;
    } rows[] = {
        {kOfxStatOK, "0 (kOfxStatOK)"},
        {kOfxStatErrFatal, "2 (kOfxStatErrFatal)"},
        {kOfxStatErrValue, "11 (kOfxStatErrValue)"},
        {kOfxStatUnlicensed, "15 (kOfxStatUnlicensed)"},
        {kOfxStatGPURenderFailed, "1002 (kOfxStatGPURenderFailed)"},
        {16, "16"},
        {-1, "-1"},
    };
    // 16 and -1 have no name here, so only the number is expected.
    for (const auto &row : rows)
        EXPECT_EQ(describeStatus(row.status), row.text);
}

} // namespace
