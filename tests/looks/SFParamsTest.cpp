/*
 * Tests SFParams beyond its JSON form. The default set counts as identity, and clampToRange limits
 * each ranged member. bakeCDL folds offsets, masters and flags into one CDLValue, and
 * toSFParamsStruct copies the baked grade and the flags into a flat record. The hash follows the
 * grading members. Table rows pair a change with what must then hold, and SCOPED_TRACE labels the
 * failing row.
 */
#include "Shared/SFParams.h"

#include "GradingExpectations.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using vexa::CDLValue;
using vexa::ColorWheelValue;
using vexa::SFParams;
using Mode = ColorWheelValue::ControlMode;

TEST(SFParams, DefaultSetIsIdentity)
{
    EXPECT_TRUE(SFParams().isIdentity());
    EXPECT_EQ(SFParams().cdl, CDLValue::identity());

    // Each change moves one member off its default: a plain value, a UID emptied or set, a flag,
    // one vector component and a wheel master. isIdentity therefore has to look at every kind of
    // member.
    const std::function<void(SFParams &)> changes[] = {
        [](SFParams &set) { set.global = 0.5; },
        [](SFParams &set) { set.preProcessUID = ""; },
        [](SFParams &set) { set.postProcessUID = "uid"; },
        [](SFParams &set) { set.satFlag = true; },
        [](SFParams &set) { set.gainOffsets.cmy.x = 0.1f; },
        [](SFParams &set) { set.cdl.gammaValue.setMaster(2.0f); },
    };
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        SCOPED_TRACE(i);
        SFParams set;
        changes[i](set);
        EXPECT_FALSE(set.isIdentity());
    }

    // cdl.text is a note rather than part of the grade, so it leaves the set an identity; the hash
    // ignores it the same way.
    SFParams noted;
    noted.cdl.text = "note";
    EXPECT_TRUE(noted.isIdentity());
}

TEST(SFParams, ClampToRangeLimitsEveryRangedMember)
{
    // Member pointers let one loop write and read any double member. Each row gives the value
    // written and the value clampToRange must leave, e.g. pushPull 0.0 rises to 0.01 and temp 9000
    // falls to 1500. Values already in range, such as subtractiveY 1.2, must stay put.
    const struct {
        double SFParams::*member;
        double value;
        double clamped;
    } rows[] = {
        {&SFParams::pushPull, 0.0, 0.01},        {&SFParams::pushPull, 9.0, 3.0},
        {&SFParams::subtractiveC, 2.0, 1.5},     {&SFParams::subtractiveM, 0.0, 0.5},
        {&SFParams::subtractiveY, 1.2, 1.2},     {&SFParams::sat, -3.0, -1.0},
        {&SFParams::temp, 9000.0, 1500.0},       {&SFParams::temp, -9000.0, -1500.0},
        {&SFParams::preProcessMix, 1.5, 1.0},    {&SFParams::crunchAmount, -0.5, 0.0},
        {&SFParams::liftMaster, 2.0, 1.0},       {&SFParams::gammaMaster, -2.0, -1.0},
        {&SFParams::gainMaster, 0.5, 0.5},       {&SFParams::negativeGamutMix, 2.0, 1.0},
        {&SFParams::printContrastMix, -1.0, 0.0}, {&SFParams::printGamutMix, 1.1, 1.0},
        {&SFParams::postProcessMix, -0.1, 0.0},  {&SFParams::global, 4.0, 1.0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(testing::Message() << row.value << " -> " << row.clamped);
        SFParams set;
        set.*row.member = row.value;
        set.clampToRange();
        EXPECT_EQ(set.*row.member, row.clamped);
    }

    // Nested members are clamped too. Offset components go to ±1 here, cdl contrast to at most 2,
    // and a lift wheel of 4 to 1.5 as displayRGB reports it.
    SFParams set;
    set.liftOffsets.luma = 3.0;
    set.gammaOffsets.rgb.g = -2.0f;
    set.gainOffsets.cmy.z = 2.0f;
    set.cdl.contrast = 3.0;
    set.cdl.liftValue = ColorWheelValue(glm::vec3(4.0f), Mode::Lift);
    set.clampToRange();
    EXPECT_EQ(set.liftOffsets.luma, 1.0);
    EXPECT_EQ(set.gammaOffsets.rgb.g, -1.0f);
    EXPECT_EQ(set.gainOffsets.cmy.z, 1.0f);
    EXPECT_EQ(set.cdl.contrast, 2.0);
    EXPECT_EQ(set.cdl.liftValue.displayRGB(), glm::vec3(1.5f));
}

TEST(SFParams, BakeCDLOfTheDefaultSetIsTheIdentity)
{
    EXPECT_EQ(vexa::bakeCDL(SFParams()), CDLValue::identity());
}

TEST(SFParams, BakeCDLBuildsWheelsFromOffsetsAndMasters)
{
    SFParams set;
    set.liftMaster = 0.1;
    set.gammaMaster = 0.5;
    set.gainOffsets.rgb = {0.1f, 0.0f, 0.0f};
    set.cdl.liftValue = ColorWheelValue(glm::vec3(0.7f), Mode::Lift);

    // With modifiersFlag off, the baked wheels are identities whatever the masters, the offsets
    // and cdl.liftValue hold.
    CDLValue baked = vexa::bakeCDL(set);
    EXPECT_EQ(baked.liftValue, ColorWheelValue::identity(Mode::Lift));
    EXPECT_EQ(baked.gammaValue, ColorWheelValue::identity(Mode::Gamma));
    EXPECT_EQ(baked.gainValue, ColorWheelValue::identity(Mode::Gain));

    // With modifiersFlag on, the wheels come from the offsets and masters and never from
    // cdl.liftValue. A lift master of 0.1 gives 0.2 on every channel and as master, and a gain rgb
    // offset of 0.1 gives 1.2 on red alone.
    set.modifiersFlag = true;
    baked = vexa::bakeCDL(set);
    expectWheel(baked.liftValue, glm::vec3(0.2f), 0.2f, 1e-6f);
    // 4^(0.5 + 0.5) - 1 = 3; channels (0.5 + offset) * 2 * 3.
    expectWheel(baked.gammaValue, glm::vec3(3.0f), 3.0f, 1e-6f);
    expectWheel(baked.gainValue, {1.2f, 1.0f, 1.0f}, 1.0f, 1e-6f);
    EXPECT_EQ(baked.gammaValue.controlMode(), Mode::Gamma);
}

TEST(SFParams, BakeCDLAppliesTheFlags)
{
    // Each row starts from a default set with the flags under test off. exposureFlag gates the
    // printer-lights luma, and modifiersFlag gates its rgb and cmy. Contrast and pivot fall back
    // to 1 and 0.4 when their flags are off. Temperature and saturation come from cdl whatever
    // temp and sat hold.
    const struct {
        const char *what;
        std::function<void(SFParams &)> change;
        std::function<bool(const CDLValue &)> holds;
    } rows[] = {
        {"exposure off drops the luma", [](SFParams &set) { set.cdl.plValue.luma = 0.3; },
         [](const CDLValue &cdl) { return cdl.plValue.luma == 0.0; }},
        {"exposure on keeps the luma",
         [](SFParams &set) {
             set.exposureFlag = true;
             set.cdl.plValue.luma = 0.3;
         },
         [](const CDLValue &cdl) { return cdl.plValue.luma == 0.3; }},
        {"modifiers off drop rgb and cmy but not the luma",
         [](SFParams &set) {
             set.exposureFlag = true;
             set.cdl.plValue = {0.3, glm::vec3(0.1f), glm::vec3(0.2f)};
         },
         [](const CDLValue &cdl) {
             // exposureFlag is on in this row, so luma survives while rgb and cmy are zeroed.
             return cdl.plValue == vexa::PrinterLightsValue{0.3, glm::vec3(0.0f), glm::vec3(0.0f)};
         }},
        {"modifiers on keep rgb and cmy",
         [](SFParams &set) {
             set.modifiersFlag = true;
             set.cdl.plValue = {0.3, glm::vec3(0.1f), glm::vec3(0.2f)};
         },
         [](const CDLValue &cdl) {
             // luma is 0 here because exposureFlag stays off in this row.
             return cdl.plValue == vexa::PrinterLightsValue{0.0, glm::vec3(0.1f), glm::vec3(0.2f)};
         }},
        {"contrast off is 1", [](SFParams &set) { set.cdl.contrast = 1.5; },
         [](const CDLValue &cdl) { return cdl.contrast == 1.0; }},
        {"contrast on keeps it",
         [](SFParams &set) {
             set.contrastFlag = true;
             set.cdl.contrast = 1.5;
         },
         [](const CDLValue &cdl) { return cdl.contrast == 1.5; }},
        {"pivot off is 0.4", [](SFParams &set) { set.cdl.pivot = 0.2; },
         [](const CDLValue &cdl) { return cdl.pivot == 0.4; }},
        {"pivot on keeps it",
         [](SFParams &set) {
             set.pivotFlag = true;
             set.cdl.pivot = 0.2;
         },
         [](const CDLValue &cdl) { return cdl.pivot == 0.2; }},
        {"temperature and saturation pass through",
         [](SFParams &set) {
             set.cdl.temperature = 300;
             set.cdl.saturation = 1.5;
             set.temp = -200;
             set.sat = -0.5;
         },
         [](const CDLValue &cdl) { return cdl.temperature == 300 && cdl.saturation == 1.5; }},
        {"text is carried", [](SFParams &set) { set.cdl.text = "note"; },
         [](const CDLValue &cdl) { return cdl.text == "note"; }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.what);
        SFParams set;
        row.change(set);
        EXPECT_TRUE(row.holds(vexa::bakeCDL(set)));
    }
}

TEST(SFParams, FlatRecordTakesTheBakedGradeAndFlags)
{
    SFParams set;
    set.sat = 0.7;
    set.subtractiveC = 1.25;
    set.globalFlag = true;
    set.global = 0.5;
    set.contrastFlag = true;
    set.cdl.contrast = 2.0;
    // sat 0.7 with satFlag off reaches the record as 0. Contrast 2 with its flag on gives the
    // capped slope also seen in the SOPValue tests. subtractive carries C, M and Y, with the
    // untouched M and Y at 1, followed by a fourth entry.
    vexa::SFParamsStruct flat = set.toSFParamsStruct();
    EXPECT_EQ(flat.satFlag, 0);
    EXPECT_EQ(flat.sat, 0.0f);
    EXPECT_EQ(flat.subtractive, (std::array<float, 4>{1.25f, 1.0f, 1.0f, 1.0f}));
    EXPECT_EQ(flat.globalFlag, 1);
    EXPECT_EQ(flat.global, 0.5f);
    // negativeGamutMix and pushPull are never set here, so these lines check the values carried
    // into the record without any assignment.
    EXPECT_EQ(flat.negativeGamutMix, 0.5f);
    EXPECT_EQ(flat.pushPull, 1.0f);
    EXPECT_EQ(flat.sop.slope[1], 127323.953125f);

    set.satFlag = true;
    flat = set.toSFParamsStruct();
    EXPECT_EQ(flat.satFlag, 1);
    EXPECT_EQ(flat.sat, 0.7f);
}

TEST(SFParams, HashFollowsTheSet)
{
    SFParams set;
    EXPECT_EQ(set.hash(), SFParams().hash());
    set.printGamutUID = "a";
    const std::uint64_t withUid = set.hash();
    EXPECT_NE(withUid, SFParams().hash());
    set.printGamutUID = "b";
    EXPECT_NE(set.hash(), withUid);
    SFParams swapped;
    swapped.subtractiveC = 1.2;
    SFParams other;
    other.subtractiveM = 1.2;
    // The hash depends on which member holds a value, so 1.2 in subtractiveC and 1.2 in
    // subtractiveM must hash differently.
    EXPECT_NE(swapped.hash(), other.hash());
    SFParams noted;
    noted.cdl.text = "note";
    EXPECT_EQ(noted.hash(), SFParams().hash());
}

} // namespace
