/*
 * Tests the JSON forms of colour wheels, printer lights, CDL grades and SFParams. Each read fills
 * its target member by member in a fixed order, so a failure partway leaves the members read
 * before it stored. jsonOutcome reports the library error id: 302 is a wrong type, 304 an at() on
 * a non-object, 305 an operator[] on the wrong kind, 401 an array index out of range and 403 a
 * missing key. Targets keep the state that JSON does not carry, such as a CDL's text and its wheel
 * modes.
 */
#include "Shared/CDLValueJson.h"
#include "Shared/ColorWheelValueJson.h"
#include "Shared/PrinterLightsValueJson.h"
#include "Shared/SFParamsJson.h"

#include "GradingExpectations.h"
#include "JsonErrors.h"
#include "JsonSamples.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using nlohmann::json;
using vexa::CDLValue;
using vexa::ColorWheelValue;
using vexa::PrinterLightsValue;
using vexa::SFParams;
using namespace jsontest;

TEST(ColorWheelValueJson, WritesColourAndMasterWithoutMode)
{
    // The written object holds only rgb and master, and the control mode is not written.
    const json written = ColorWheelValue({0.1f, -0.2f, 0.3f}, 0.45f, Mode::Lift);
    // Floats are widened as they are, not rounded to the nearest decimal.
    EXPECT_EQ(written, (json{{"rgb", {0.1f, -0.2f, 0.3f}}, {"master", 0.45f}}));
    // The master is the float widened to double, 0.449999988..., and not 0.45.
    EXPECT_EQ(written["master"].get<double>(), double(0.45f));
}

TEST(ColorWheelValueJson, MasterReadReplacesTheDerivedOneAndModeIsKept)
{
    ColorWheelValue wheel = ColorWheelValue::identity(Mode::Gain);
    // The master read replaces the one the rgb would derive, and the "mode" member is ignored, so
    // the Gain mode set before the read stays.
    json{{"rgb", {2.0, 1.0, 0.5}}, {"master", 0.25}, {"mode", 0}}.get_to(wheel);
    expectWheel(wheel, {2.0f, 1.0f, 0.5f}, 0.25f);
    EXPECT_EQ(wheel.controlMode(), Mode::Gain);
}

TEST(ColorWheelValueJson, FailedReadLeavesTheWheelUnchanged)
{
    struct Row {
        const char *text;
        int error;
    };
    // In order: missing master gives 403, text master 302, a two-element rgb 401, missing rgb 403,
    // and an array root 304.
    const Row rows[] = {
        {R"({"rgb": [2, 1, 0.5]})", 403},
        {R"({"rgb": [2, 1, 0.5], "master": "1"})", 302},
        {R"({"rgb": [2, 1], "master": 1})", 401},
        {R"({"master": 1})", 403},
        {R"([1, 2, 3])", 304},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        const ColorWheelValue before({0.1f, 0.2f, 0.3f}, 0.7f, Mode::Lift);
        ColorWheelValue wheel = before;
        EXPECT_EQ(jsonOutcome([&] { json::parse(row.text).get_to(wheel); }).id, row.error);
        // In every failing row the wheel keeps its earlier colour, master and mode, so a wheel is
        // never left half-read.
        EXPECT_EQ(wheel, before);
    }
}

TEST(PrinterLightsValueJson, RoundTripAndReadOrder)
{
    const PrinterLightsValue lights{0.125, {0.25f, -0.5f, 0.75f}, {-0.125f, 0.0625f, 0.5f}};
    EXPECT_EQ(json(lights).get<PrinterLightsValue>(), lights);

    // luma, then cmy, then rgb: a bad rgb comes after the other two are stored.
    PrinterLightsValue target;
    // The rgb text fails with 305 only after luma and cmy have been stored.
    const json broken = {{"luma", 0.5}, {"cmy", {0.1, 0.2, 0.3}}, {"rgb", "red"}};
    EXPECT_EQ(jsonOutcome([&] { broken.get_to(target); }).id, 305);
    EXPECT_EQ(target.luma, 0.5);
    EXPECT_EQ(target.cmy, glm::vec3(0.1f, 0.2f, 0.3f));
    // rgb stays at its default zero because the read stopped there.
    EXPECT_EQ(target.rgb, glm::vec3(0.0f));
}

TEST(CDLValueJson, RoundTripKeepsTheWheelModesOfTheTarget)
{
    const CDLValue source = sampleCDL();
    const json written = source;
    // The CDL's text is never written, so a read cannot replace it.
    EXPECT_FALSE(written.contains("text"));

    struct Row {
        const char *name;
        Mode lift, gamma, gain;
    };
    // Default, unset and swapped modes must all survive the read, because the JSON carries no
    // mode.
    const Row rows[] = {
        {"default modes", Mode::Lift, Mode::Gamma, Mode::Gain},
        {"unset modes", Mode::Unset, Mode::Unset, Mode::Unset},
        {"swapped modes", Mode::Gain, Mode::Lift, Mode::Gamma},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        CDLValue target;
        target.text = "kept";
        target.liftValue = ColorWheelValue::identity(row.lift);
        target.gammaValue = ColorWheelValue::identity(row.gamma);
        target.gainValue = ColorWheelValue::identity(row.gain);
        written.get_to(target);

        EXPECT_EQ(target.text, "kept");
        EXPECT_EQ(target.plValue, source.plValue);
        const std::pair<const ColorWheelValue &, Mode> wheels[] = {
            {target.liftValue, row.lift}, {target.gammaValue, row.gamma}, {target.gainValue, row.gain}};
        const ColorWheelValue *sourceWheels[] = {&source.liftValue, &source.gammaValue, &source.gainValue};
        for (int i = 0; i < 3; ++i) {
            expectWheel(wheels[i].first, sourceWheels[i]->displayRGB(), sourceWheels[i]->master());
            EXPECT_EQ(wheels[i].first.controlMode(), wheels[i].second);
        }
        EXPECT_EQ(target.temperature, source.temperature);
        EXPECT_EQ(target.saturation, source.saturation);
        EXPECT_EQ(target.contrast, source.contrast);
        EXPECT_EQ(target.pivot, source.pivot);
    }
}

TEST(CDLValueJson, ObjectExpectedWhereAWheelIsFound)
{
    json written = sampleCDL();
    // A number where the gamma wheel's object should be makes its at() read fail with 304.
    written["gammaValue"] = 1.0;
    CDLValue target;
    const JsonOutcome outcome = jsonOutcome([&] { written.get_to(target); });
    EXPECT_EQ(outcome.id, 304) << outcome.message;
    // Printer lights and lift come first in the read order.
    EXPECT_EQ(target.plValue, sampleCDL().plValue);
    EXPECT_EQ(target.liftValue, sampleCDL().liftValue);
    // Gamma, and everything read after it, stays at the default.
    EXPECT_EQ(target.gammaValue, CDLValue().gammaValue);
}

// Gamma comes before gain: a bad gain leaves the gamma read, which differs
// from the target's, in place.
TEST(CDLValueJson, GammaIsReadBeforeGain)
{
    json written = sampleCDL();
    written["gainValue"] = "bright";
    CDLValue target;
    // Guards the check below: if the default gamma equalled the sample's, a skipped read could not
    // be told apart.
    ASSERT_NE(target.gammaValue, sampleCDL().gammaValue);
    EXPECT_EQ(jsonOutcome([&] { written.get_to(target); }).id, 304);
    EXPECT_EQ(target.gammaValue, sampleCDL().gammaValue);
    EXPECT_EQ(target.gainValue, CDLValue().gainValue);
}

TEST(SFParamsJson, RoundTrip)
{
    const SFParams source = sampleSFParams();
    const json written = source;
    // The written object has 40 top-level members.
    EXPECT_EQ(written.size(), 40u);
    EXPECT_EQ(written.get<SFParams>(), source);
    EXPECT_EQ(json(SFParams()).get<SFParams>(), SFParams());
}

TEST(SFParamsJson, MissingGlobalKeepsWhatWasReadButLeavesAnOptionalAlone)
{
    const SFParams source = sampleSFParams();
    json written = source;
    // Without "global" the read fails with 403 and names the key in its message.
    written.erase("global");

    SFParams target;
    const JsonOutcome outcome = jsonOutcome([&] { written.get_to(target); });
    EXPECT_EQ(outcome.id, 403);
    EXPECT_NE(outcome.message.find("'global'"), std::string::npos) << outcome.message;
    // Restoring only global makes the target equal the source. So every other member was stored
    // before the failure, which means global is read last.
    EXPECT_EQ(target.global, SFParams().global);
    target.global = source.global;
    EXPECT_EQ(target, source);

    // A failed read into an optional leaves a held value unchanged, as long as the failing member
    // comes before any write to the held value.
    std::optional<SFParams> held = SFParams();
    held->postProcessUID = "held";
    const std::optional<SFParams> before = held;
    EXPECT_EQ(jsonOutcome([&] { written.get_to(held); }).id, 403);
    EXPECT_EQ(held, before);

    // An empty optional stays empty when the read fails.
    std::optional<SFParams> empty;
    EXPECT_EQ(jsonOutcome([&] { written.get_to(empty); }).id, 403);
    EXPECT_FALSE(empty);
}

TEST(SFParamsJson, OptionalTextNullAbsentOrPresent)
{
    struct Row {
        const char *name;
        std::optional<json> value; // empty: the member is absent
        int error;
        std::optional<std::string> expected;
    };
    // Null clears the optional and any text sets it. An absent member fails with 403, and a number
    // or boolean fails with 302. A failure keeps "old-uid".
    const Row rows[] = {
        {"null", json(nullptr), 0, std::nullopt},
        {"text", json("new-uid"), 0, "new-uid"},
        {"empty text", json(""), 0, ""},
        {"absent", std::nullopt, 403, "old-uid"},
        {"number", json(5), 302, "old-uid"},
        {"boolean", json(true), 302, "old-uid"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        json written = SFParams();
        if (row.value)
            written["preProcessUID"] = *row.value;
        else
            written.erase("preProcessUID");
        SFParams target;
        target.preProcessUID = "old-uid";
        EXPECT_EQ(jsonOutcome([&] { written.get_to(target); }).id, row.error);
        EXPECT_EQ(target.preProcessUID, row.expected);
    }
}

// Floats take booleans as 0 or 1; doubles, flags and texts take only their own kind.
TEST(GradingValuesJson, AcceptedKinds)
{
    struct Row {
        const char *name;
        std::string pointer;
        json value;
        int error;
        double expected; // read back from the same place when there is no error
    };
    // Float members such as wheel masters and channels take true as 1 and false as 0. The double
    // luma refuses true but takes integers, and even the largest unsigned value, which reads back
    // as 2^64 = 18446744073709551616. The temperature, the mix and the flags refuse every other
    // kind with 302.
    const Row rows[] = {
        {"wheel master true", "/cdl/liftValue/master", true, 0, 1.0},
        {"wheel master integer", "/cdl/liftValue/master", -1, 0, -1.0},
        {"wheel channel false", "/cdl/gainValue/rgb/1", false, 0, 0.0},
        {"luma true", "/cdl/plValue/luma", true, 302, 0},
        {"luma integer", "/cdl/plValue/luma", 2, 0, 2.0},
        {"luma unsigned", "/cdl/plValue/luma", 18446744073709551615u, 0, 18446744073709551615.0},
        {"temperature true", "/cdl/temperature", true, 302, 0},
        {"temperature text", "/cdl/temperature", "300", 302, 0},
        {"temperature null", "/cdl/temperature", nullptr, 302, 0},
        {"mix true", "/preProcessMix", true, 302, 0},
        {"flag number", "/satFlag", 1, 302, 0},
        {"flag null", "/satFlag", nullptr, 302, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const json::json_pointer pointer(row.pointer);
        json written = SFParams();
        // The JSON pointer replaces one value deep inside an otherwise default SFParams document.
        written[pointer] = row.value;
        SFParams target;
        EXPECT_EQ(jsonOutcome([&] { written.get_to(target); }).id, row.error);
        if (row.error == 0) {
            // The value is read back by writing the target again and looking up the same pointer.
            EXPECT_EQ(json(target)[pointer].get<double>(), row.expected);
        }
    }
}

} // namespace
