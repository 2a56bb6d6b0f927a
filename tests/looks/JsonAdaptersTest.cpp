/*
 * Tests the JSON adapters for glm vectors, lists of vec3, byte lists, filesystem paths, narrow
 * integers and optionals. Each failing case checks both the library error id and that the target
 * holds what it held before. Optionals map null to empty. An optional read builds its value from
 * scratch instead of reading into the one it holds.
 */
#include "Shared/JsonAdapters.h"
#include "Shared/CDLValueJson.h"
#include "Shared/RationalJson.h"

#include "JsonErrors.h"
#include "JsonSamples.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using namespace jsontest;

TEST(JsonAdapters, VectorsReadTheirFirstComponents)
{
    struct Row {
        const char *text;
        int error;
        glm::vec4 expected; // unchanged (1, 2, 3, 4) on an error
    };
    // Extra elements are ignored and booleans count as 0 or 1. Fewer than four elements gives 401,
    // and a non-number element gives 302. An object, null or text root fails with 305.
    const Row rows[] = {
        {"[5, 6, 7, 8]", 0, {5, 6, 7, 8}},
        {"[5, 6, 7, 8, 9, 10]", 0, {5, 6, 7, 8}},
        {"[true, false, 0.5, -2]", 0, {1, 0, 0.5f, -2}},
        {"[5, 6, 7]", 401, {1, 2, 3, 4}},
        {"[]", 401, {1, 2, 3, 4}},
        {"[5, 6, \"7\", 8]", 302, {1, 2, 3, 4}},
        {"[5, 6, null, 8]", 302, {1, 2, 3, 4}},
        {R"({"x": 5, "y": 6, "z": 7, "w": 8})", 305, {1, 2, 3, 4}},
        {"null", 305, {1, 2, 3, 4}},
        {"\"5678\"", 305, {1, 2, 3, 4}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        glm::vec4 four(1, 2, 3, 4);
        const JsonOutcome outcome = jsonOutcome([&] { json::parse(row.text).get_to(four); });
        EXPECT_EQ(outcome.id, row.error) << outcome.message;
        // On every error the vector still holds (1, 2, 3, 4), so no component is written before
        // all four are read.
        EXPECT_EQ(four, row.expected);
    }
}

TEST(JsonAdapters, ThreeFloatVectorTakesThreeOfFour)
{
    glm::vec3 three(1, 2, 3);
    // A vec3 takes the first three of four elements. Two elements give 401 and leave it unchanged.
    json::parse("[5, 6, 7, 8]").get_to(three);
    EXPECT_EQ(three, glm::vec3(5, 6, 7));
    EXPECT_EQ(jsonOutcome([&] { json::parse("[8, 9]").get_to(three); }).id, 401);
    EXPECT_EQ(three, glm::vec3(5, 6, 7));
    // Writing emits exactly three or four elements.
    EXPECT_EQ(json(glm::vec3(0.5f, -1.0f, 2.0f)), json::parse("[0.5, -1.0, 2.0]"));
    EXPECT_EQ(json(glm::vec4(0.5f, -1.0f, 2.0f, 4.0f)), json::parse("[0.5, -1.0, 2.0, 4.0]"));
}

TEST(JsonAdapters, ListOfThreeFloatVectors)
{
    const std::vector<glm::vec3> list = {{0.5f, 1.0f, 1.5f}, {-2.0f, 0.0f, 4.0f}};
    json written;
    // The vexa functions are called directly here. The lines below show that the library's own
    // json(list) and get reach the same result.
    vexa::to_json(written, list);
    EXPECT_EQ(written, json::parse("[[0.5, 1.0, 1.5], [-2.0, 0.0, 4.0]]"));
    std::vector<glm::vec3> read;
    vexa::from_json(written, read);
    EXPECT_EQ(read, list);
    // The library's own conversions take the same way.
    EXPECT_EQ(json(list), written);
    EXPECT_EQ(written.get<std::vector<glm::vec3>>(), list);

    EXPECT_EQ(json(std::vector<glm::vec3>()), json::array());
    EXPECT_TRUE(json::array().get<std::vector<glm::vec3>>().empty());

    struct Row {
        const char *text;
        int error;
    };
    // An object or null root gives 302. A short inner array gives 401. [3] fails with 305 because
    // 3 is not an array. In each case the whole list keeps its old contents.
    const Row failures[] = {{R"({"a": [1, 2, 3]})", 302}, {"null", 302}, {"[[1, 2, 3], [1, 2]]", 401}, {"[3]", 305}};
    for (const Row &row : failures) {
        SCOPED_TRACE(row.text);
        std::vector<glm::vec3> kept = list;
        EXPECT_EQ(jsonOutcome([&] { json::parse(row.text).get_to(kept); }).id, row.error);
        EXPECT_EQ(kept, list);
    }
}

TEST(JsonAdapters, ByteListsAreBase64Text)
{
    struct Row {
        const char *name;
        std::optional<std::vector<std::uint8_t>> bytes;
        json written;
    };
    // An absent optional writes null, and a byte list writes base64 text. The exact texts are
    // pinned, including any trailing newline.
    const Row rows[] = {
        {"absent", std::nullopt, nullptr},
        {"empty", std::vector<std::uint8_t>{}, "\n"},
        {"three bytes", std::vector<std::uint8_t>{0x00, 0x7f, 0xff}, "AH//\n"},
        {"two bytes", std::vector<std::uint8_t>{'h', 'i'}, "aGk="},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(json(row.bytes), row.written);
        // Reading starts from a non-empty value, so the absent row proves that null clears it.
        std::optional<std::vector<std::uint8_t>> read = std::vector<std::uint8_t>{1};
        row.written.get_to(read);
        EXPECT_EQ(read, row.bytes);
        if (row.bytes) {
            EXPECT_EQ(json(*row.bytes), row.written);
            EXPECT_EQ(row.written.get<std::vector<std::uint8_t>>(), *row.bytes);
        }
    }
    std::vector<std::uint8_t> bytes;
    // A JSON array of numbers is not accepted as a byte list, only text.
    EXPECT_EQ(jsonOutcome([&] { json::parse("[1, 2]").get_to(bytes); }).id, 302);
}

TEST(JsonAdapters, PathsAreTheirText)
{
    // The path's raw bytes must come through unchanged in the written string and back.
    const std::filesystem::path path = "/media/clip 01/\xff\xfe.mov";
    const json written = path;
    EXPECT_EQ(written.get_ref<const std::string &>(), "/media/clip 01/\xff\xfe.mov");
    EXPECT_EQ(written.get<std::filesystem::path>(), path);
    EXPECT_EQ(json(std::optional<std::filesystem::path>()), json(nullptr));
    std::filesystem::path kept = path;
    // A number is not a path: 302, and the path keeps its value.
    EXPECT_EQ(jsonOutcome([&] { json(7).get_to(kept); }).id, 302);
    EXPECT_EQ(kept, path);
}

// The narrow integer adapters refuse what their type cannot hold instead of
// wrapping it; floating numbers are truncated toward zero.
TEST(JsonAdapters, NarrowIntegersRefuseNumbersOutOfRange)
{
    struct Row {
        json value;
        int error32;
        std::int32_t expected32;
        int error16;
        std::uint16_t expected16;
    };
    // The first column pair is for int32 and the second for uint16. Fractions are truncated before
    // the range check: -0.5 becomes 0 and both types accept it, while -3.9 becomes -3, which
    // uint16 refuses. NaN, infinities and values past either end give 406, and text or arrays give
    // 302.
    const Row rows[] = {
        {7, 0, 7, 0, 7},
        {true, 0, 1, 0, 1},
        {-1, 0, -1, 406, 0},
        {65535, 0, 65535, 0, 65535},
        {65536, 0, 65536, 406, 0},
        {2147483647, 0, 2147483647, 406, 0},
        {2147483648, 406, 0, 406, 0},
        {-2147483648LL, 0, std::numeric_limits<std::int32_t>::min(), 406, 0},
        {-2147483649LL, 406, 0, 406, 0},
        {18446744073709551615ULL, 406, 0, 406, 0},
        {-3.9, 0, -3, 406, 0},
        {-0.5, 0, 0, 0, 0},
        {3.9, 0, 3, 0, 3},
        {65535.5, 0, 65535, 0, 65535},
        {2147483647.9, 0, 2147483647, 406, 0},
        {-2147483648.9, 0, std::numeric_limits<std::int32_t>::min(), 406, 0},
        {2147483648.0, 406, 0, 406, 0},
        {1e300, 406, 0, 406, 0},
        {std::numeric_limits<double>::quiet_NaN(), 406, 0, 406, 0},
        {-std::numeric_limits<double>::infinity(), 406, 0, 406, 0},
        {"7", 302, 0, 302, 0},
        {json::array({7}), 302, 0, 302, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.value.dump());
        std::optional<std::int32_t> int32 = 42;
        EXPECT_EQ(jsonOutcome([&] { row.value.get_to(int32); }).id, row.error32);
        // A failed read leaves the optional at 42 instead of clearing it.
        EXPECT_EQ(int32, row.error32 ? 42 : row.expected32);
        std::optional<std::uint16_t> uint16 = 42;
        EXPECT_EQ(jsonOutcome([&] { row.value.get_to(uint16); }).id, row.error16);
        EXPECT_EQ(uint16, row.error16 ? 42 : row.expected16);
    }
    EXPECT_EQ(json(std::optional<std::int32_t>(-5)), json(-5));
    // The uint16 is written as an unsigned JSON number.
    EXPECT_TRUE(json(std::optional<std::uint16_t>(5)).is_number_unsigned());
}

TEST(JsonAdapters, OptionalNumbersAndLists)
{
    std::optional<float> number = 2.0f;
    // An optional float takes true as 1. A text fails with 302 and keeps the value, and null
    // empties it.
    json(true).get_to(number);
    EXPECT_EQ(number, 1.0f);
    EXPECT_EQ(jsonOutcome([&] { json("1").get_to(number); }).id, 302);
    EXPECT_EQ(number, 1.0f);
    json(nullptr).get_to(number);
    EXPECT_FALSE(number);
    EXPECT_EQ(json(number), json(nullptr));

    std::optional<std::vector<float>> floats;
    // The boolean inside the list reads as 1.
    json::parse("[0.5, true, 3]").get_to(floats);
    EXPECT_EQ(floats, (std::vector<float>{0.5f, 1.0f, 3.0f}));
    EXPECT_EQ(json(floats), json::parse("[0.5, 1.0, 3.0]"));
    EXPECT_EQ(jsonOutcome([&] { json(3).get_to(floats); }).id, 302);

    std::optional<std::vector<glm::vec3>> colours = std::vector<glm::vec3>{{1, 2, 3}};
    // One bad inner list fails the whole read with 401, and the optional keeps its old single
    // colour.
    EXPECT_EQ(jsonOutcome([&] { json::parse("[[4, 5, 6], [7]]").get_to(colours); }).id, 401);
    EXPECT_EQ(colours, (std::vector<glm::vec3>{{1, 2, 3}}));
}

// What a read does not touch comes from a new value, never from the one held.
TEST(JsonAdapters, OptionalValuesAreReadIntoFreshValues)
{
    vexa::CDLValue held = sampleCDL();
    held.text = "held";
    held.liftValue = vexa::ColorWheelValue::identity(Mode::Unset);
    held.gammaValue = vexa::ColorWheelValue::identity(Mode::Unset);
    held.gainValue = vexa::ColorWheelValue::identity(Mode::Unset);
    std::optional<vexa::CDLValue> cdl = held;
    // The read starts from a fresh CDLValue, so text becomes "" and the wheels take default Lift,
    // Gamma and Gain modes. A plain CDLValue read keeps those from the target.
    json(sampleCDL()).get_to(cdl);
    ASSERT_TRUE(cdl);
    EXPECT_EQ(*cdl, sampleCDL());
    EXPECT_EQ(cdl->text, "");
    EXPECT_EQ(cdl->liftValue.controlMode(), Mode::Lift);
    EXPECT_EQ(cdl->gammaValue.controlMode(), Mode::Gamma);
    EXPECT_EQ(cdl->gainValue.controlMode(), Mode::Gain);

    json broken = sampleCDL();
    broken.erase("pivot");
    cdl = held;
    // A missing pivot gives 403, and the optional still holds exactly the earlier value, text and
    // Unset modes included.
    EXPECT_EQ(jsonOutcome([&] { broken.get_to(cdl); }).id, 403);
    EXPECT_EQ(cdl->text, "held");
    EXPECT_EQ(cdl->liftValue.controlMode(), Mode::Unset);

    std::optional<vexa::Rational> ratio = vexa::Rational{5, 7};
    // A missing "den" gives 403 and keeps 5/7.
    EXPECT_EQ(jsonOutcome([&] { json::parse(R"({"num": 3})").get_to(ratio); }).id, 403);
    EXPECT_EQ(ratio, (vexa::Rational{5, 7}));
    json::parse(R"({"num": 3, "den": 6})").get_to(ratio);
    // The 3/6 that was read compares equal to 1/2.
    EXPECT_EQ(ratio, (vexa::Rational{1, 2}));
    EXPECT_EQ(json(std::optional<vexa::Rational>()), json(nullptr));
}

} // namespace
