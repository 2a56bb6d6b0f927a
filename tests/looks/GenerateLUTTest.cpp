/*
 * Tests GenerateLUT, which samples a CDL grade on a size×size×size lattice and returns four floats
 * per lattice point: red, green and blue, then alpha 1. It checks the entry order and the results
 * of saturation and power. It also checks sizes 0 and 1, and sizes whose float count cannot be
 * allocated.
 */
#include "Shared/GenerateLUT.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace {

using vexa::CDLValue;

TEST(GenerateLUT, IdentityCornersWithRedFastest)
{
    // Size 2 gives 8 entries of 4 floats. Bit 0 of the entry index is red, bit 1 green and bit 2
    // blue, so entry 6 is (0, 1, 1).
    const std::vector<float> lut = vexa::GenerateLUT(CDLValue::identity(), 2);
    ASSERT_EQ(lut.size(), 32u);
    for (int entry = 0; entry < 8; ++entry) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(lut[4 * entry + 0], static_cast<float>(entry & 1));
        EXPECT_EQ(lut[4 * entry + 1], static_cast<float>((entry >> 1) & 1));
        EXPECT_EQ(lut[4 * entry + 2], static_cast<float>((entry >> 2) & 1));
        EXPECT_EQ(lut[4 * entry + 3], 1.0f);
    }
}

TEST(GenerateLUT, ZeroSaturationGivesTheLuma)
{
    CDLValue cdl;
    cdl.saturation = 0;
    const std::vector<float> lut = vexa::GenerateLUT(cdl, 2);
    const float red = 0.2126f;
    const float green = 0.7152f;
    const float blue = 0.0722f;
    // Each entry's luma is the sum of the Rec.709 weights of the channels that are 1. Entry 5 is
    // red plus blue.
    const float lumas[] = {0.0f, red, green, green + red, blue, red + blue, green + blue, (green + red) + blue};
    for (int entry = 0; entry < 8; ++entry) {
        SCOPED_TRACE(entry);
        for (int channel = 0; channel < 3; ++channel)
            EXPECT_NEAR(lut[4 * entry + channel], lumas[entry], 1e-6);
    }
}

TEST(GenerateLUT, PowerAppliesAndNegativeBasesGiveZero)
{
    CDLValue cdl;
    // Size 3 samples 0, 0.5 and 1, so entry 1 has red 0.5, and squaring it gives 0.25.
    cdl.gammaValue.set(glm::vec3(0.5f)); // power 2
    std::vector<float> lut = vexa::GenerateLUT(cdl, 3);
    EXPECT_FLOAT_EQ(lut[4 * 1], 0.25f);

    cdl = CDLValue::identity();
    // At entry 1, red 1 with the -0.5 luma offset becomes 0.5, and power 0.5 gives sqrt(0.5). At
    // entry 0 the base is -0.5, and the test expects 0 there.
    cdl.plValue.luma = -0.5;
    cdl.gammaValue.set(glm::vec3(2.0f)); // power 0.5
    lut = vexa::GenerateLUT(cdl, 2);
    EXPECT_EQ(lut[0], 0.0f);
    EXPECT_FLOAT_EQ(lut[4], std::sqrt(0.5f));
}

TEST(GenerateLUT, OnePointLatticeIsBlack)
{
    // A single point samples only black. Size 0 yields no floats.
    EXPECT_EQ(vexa::GenerateLUT(CDLValue::identity(), 1), (std::vector<float>{0.0f, 0.0f, 0.0f, 1.0f}));
    EXPECT_TRUE(vexa::GenerateLUT(CDLValue::identity(), 0).empty());
}

// Negative sizes, and 1300000³ × 4 ≈ 8.8e18 floats (beyond vector max_size), must raise
// std::length_error with exactly this message.
TEST(GenerateLUT, SizesWhoseCountCannotExistAreLengthErrors)
{
    // 1300000^3 * 4 fits in 64 bits but not in a vector; INT_MAX overflows 64 bits.
    for (int size : {-1, INT_MIN, 1300000, INT_MAX}) {
        SCOPED_TRACE(size);
        try {
            vexa::GenerateLUT(CDLValue::identity(), size);
            ADD_FAILURE() << "no length error";
        } catch (const std::length_error &error) {
            EXPECT_STREQ(error.what(), "cannot create std::vector larger than max_size()");
        }
    }
}

} // namespace
