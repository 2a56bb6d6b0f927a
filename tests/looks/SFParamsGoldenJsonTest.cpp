/*
 * Pins the JSON form of SFParams against a fixed text. Writing goldenSet() must equal the parsed
 * text, and reading the text must equal goldenSet(). goldenSet() assigns only the members whose
 * golden values differ from the defaults, so each false flag in the text also checks a default.
 * Between them, the two tests catch a renamed key, a dropped member, or two members swapped on
 * either read or write.
 */
#include "Shared/SFParamsJson.h"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using vexa::ColorWheelValue;
using vexa::SFParams;
using Mode = ColorWheelValue::ControlMode;

// The JSON form of one look parameter set, every key written out in reading
// order, every number exact in binary and unlike its neighbours, so that a
// renamed key or two members read into each other's places show.
constexpr const char *kGoldenSet = R"({
  "preProcessFlag": true,
  "preProcessMix": 0.75,
  "preProcessUID": "pre-uid",
  "crunchFlag": true,
  "crunchAmount": 0.375,
  "exposureFlag": false,
  "modifiersFlag": true,
  "contrastFlag": false,
  "pivotFlag": true,
  "liftOffsets": {"luma": 0.0625, "rgb": [0.125, -0.25, 0.375], "cmy": [-0.5, 0.625, -0.75]},
  "liftMaster": -0.125,
  "gammaOffsets": {"luma": 0.1875, "rgb": [-0.3125, 0.4375, -0.5625], "cmy": [0.6875, -0.8125, 0.9375]},
  "gammaMaster": 0.25,
  "gainOffsets": {"luma": -0.0625, "rgb": [0.0078125, -0.015625, 0.03125], "cmy": [-0.046875, 0.09375, -0.109375]},
  "gainMaster": -0.375,
  "cdl": {
    "plValue": {"luma": 0.15625, "rgb": [0.25, -0.5, 0.75], "cmy": [-0.125, 0.0625, 0.5]},
    "liftValue": {"rgb": [0.125, -0.25, 0.375], "master": 0.5},
    "gammaValue": {"rgb": [1.5, 0.5, 2.0], "master": 3.25},
    "gainValue": {"rgb": [0.75, 1.25, 4.0], "master": 0.625},
    "temperature": 350.0,
    "saturation": 1.375,
    "contrast": 0.8125,
    "pivot": 0.1875
  },
  "tempFlag": true,
  "temp": -600.0,
  "pushPullFlag": false,
  "pushPull": 1.5,
  "subtractiveFlag": true,
  "subtractiveC": 0.625,
  "subtractiveM": 1.125,
  "subtractiveY": 1.375,
  "satFlag": false,
  "sat": -0.4375,
  "negativeFlag": true,
  "negativeGamutUID": "negative-uid",
  "negativeGamutMix": 0.3125,
  "printContrastFlag": false,
  "printContrastUID": "contrast-uid",
  "printContrastMix": 0.6875,
  "printGamutFlag": true,
  "printGamutUID": "print-uid",
  "printGamutMix": 0.8125,
  "postProcessFlag": false,
  "postProcessUID": "postprocess-uid",
  "postProcessMix": 0.9375,
  "globalFlag": true,
  "global": 0.5625
})";

// Builds the set that kGoldenSet describes. Flags the text shows as false, such as exposureFlag,
// contrastFlag and satFlag, are left at their defaults, so changing one of those defaults breaks
// both tests. The vector literals are float, and their values are exact in binary, so they match
// the double numbers in the text without rounding.
SFParams goldenSet()
{
    SFParams set;
    set.preProcessFlag = true;
    set.preProcessMix = 0.75;
    set.preProcessUID = "pre-uid";
    set.crunchFlag = true;
    set.crunchAmount = 0.375;
    set.modifiersFlag = true;
    set.pivotFlag = true;
    set.liftOffsets = {0.0625, {0.125f, -0.25f, 0.375f}, {-0.5f, 0.625f, -0.75f}};
    set.liftMaster = -0.125;
    set.gammaOffsets = {0.1875, {-0.3125f, 0.4375f, -0.5625f}, {0.6875f, -0.8125f, 0.9375f}};
    set.gammaMaster = 0.25;
    set.gainOffsets = {-0.0625, {0.0078125f, -0.015625f, 0.03125f}, {-0.046875f, 0.09375f, -0.109375f}};
    set.gainMaster = -0.375;
    set.cdl.plValue = {0.15625, {0.25f, -0.5f, 0.75f}, {-0.125f, 0.0625f, 0.5f}};
    // The text stores only rgb and master for each cdl wheel, so the control mode given here is
    // not in the JSON. Reading must still produce a value equal to this one.
    set.cdl.liftValue = ColorWheelValue({0.125f, -0.25f, 0.375f}, 0.5f, Mode::Lift);
    set.cdl.gammaValue = ColorWheelValue({1.5f, 0.5f, 2.0f}, 3.25f, Mode::Gamma);
    set.cdl.gainValue = ColorWheelValue({0.75f, 1.25f, 4.0f}, 0.625f, Mode::Gain);
    set.cdl.temperature = 350.0;
    set.cdl.saturation = 1.375;
    set.cdl.contrast = 0.8125;
    set.cdl.pivot = 0.1875;
    set.tempFlag = true;
    set.temp = -600.0;
    // pushPull is set while pushPullFlag stays false, so a value must be written even when its
    // flag is off.
    set.pushPull = 1.5;
    set.subtractiveFlag = true;
    set.subtractiveC = 0.625;
    set.subtractiveM = 1.125;
    set.subtractiveY = 1.375;
    set.sat = -0.4375;
    set.negativeFlag = true;
    set.negativeGamutUID = "negative-uid";
    set.negativeGamutMix = 0.3125;
    set.printContrastUID = "contrast-uid";
    set.printContrastMix = 0.6875;
    set.printGamutFlag = true;
    set.printGamutUID = "print-uid";
    set.printGamutMix = 0.8125;
    set.postProcessUID = "postprocess-uid";
    set.postProcessMix = 0.9375;
    set.globalFlag = true;
    set.global = 0.5625;
    return set;
}

TEST(SFParamsGoldenJson, WritesTheGoldenText)
{
    // Compares parsed JSON trees rather than strings, so key order and spacing in kGoldenSet do
    // not matter, but every key and value must match.
    EXPECT_EQ(json(goldenSet()), json::parse(kGoldenSet));
}

TEST(SFParamsGoldenJson, ReadsTheGoldenText)
{
    // Goes through get<SFParams>() on the parsed tree and relies on SFParams equality covering
    // every member assigned in goldenSet().
    EXPECT_EQ(json::parse(kGoldenSet).get<SFParams>(), goldenSet());
}

} // namespace
