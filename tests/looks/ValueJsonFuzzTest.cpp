/*
 * Fuzzes the JSON readers of the value types. Random trees and mutated valid forms are read into
 * each start value in the tuple and searched with FindObjectByKey. A read may fail only with the
 * library's type_error or out_of_range; any other exception escapes and fails the test. A read
 * that succeeds must round-trip. The generator has a fixed seed, so a failing run repeats.
 */
#include "Shared/CDLValueJson.h"
#include "Shared/ColorWheelValueJson.h"
#include "Shared/FindObjectByKey.h"
#include "Shared/JsonAdapters.h"
#include "Shared/PrinterLightsValueJson.h"
#include "Shared/RationalJson.h"
#include "Shared/SFParamsJson.h"
#include "Shared/TimeRangeJson.h"
#include "Shared/X01RefJson.h"

#include "JsonSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace {

using nlohmann::json;
using namespace jsontest;

// JSON values come from outside: whatever the tree, reading it into any value
// gives the value or one of the JSON library's errors (no crash, stray access
// or leak, which the sanitizer build checks), and a value read once is
// written and read again to the same JSON.
class ValueJsonFuzz : public testing::Test {
protected:
    // Both copies start from the same value, so members a reader leaves untouched match on both
    // sides and only what is read and written is compared.
    template <typename T>
    void readInto(const json &tree, const T &start)
    {
        T read = start;
        T again = start;
        try {
            tree.get_to(read);
        } catch (const json::type_error &) {
            return;
        } catch (const json::out_of_range &) {
            return;
        }
        const json written = read;
        written.get_to(again);
        // Comparing dumps rather than json values keeps a NaN, which the library dumps as null,
        // from failing the check.
        EXPECT_EQ(json(again).dump(), written.dump()) << tree.dump();
    }

    void exercise(const json &tree)
    {
        // The fold expands the tuple, so every start type reads the same tree in turn.
        std::apply([&](const auto &...start) { (readInto(tree, start), ...); }, starts);
        std::size_t calls = 0;
        // Only that the search over a random name completes is checked.
        vexa::FindObjectByKey(tree, pick(names), [&](const json &) { ++calls; });
    }

    // Mostly the names the forms use, so that random objects get read deep.
    json randomTree(int depth)
    {
        // At depth 0 only cases 0 to 5, all scalars, can be drawn, so the recursion ends. Case 5
        // yields any uint64, including values past the int64 maximum.
        switch (std::uniform_int_distribution<int>(0, depth > 0 ? 7 : 5)(random)) {
        case 0:
            return nullptr;
        case 1:
            return coin();
        case 2:
            return pick(integers);
        case 3:
            return pick(floats);
        case 4:
            return pick(names);
        case 5:
            return std::uniform_int_distribution<std::uint64_t>()(random);
        case 6: {
            json array = json::array();
            for (int n = std::uniform_int_distribution<int>(0, 5)(random); n > 0; --n)
                array.push_back(randomTree(depth - 1));
            return array;
        }
        default: {
            json object = json::object();
            for (int n = std::uniform_int_distribution<int>(0, 8)(random); n > 0; --n)
                object[pick(names)] = randomTree(depth - 1);
            return object;
        }
        }
    }

    // A valid form with one place replaced, removed or given an extra member.
    json mutated(json tree)
    {
        json *place = &tree;
        // The walk stops at a scalar, an empty container or a lost coin toss, so the root is
        // chosen about half the time. place points into tree, which nothing changes during the
        // walk.
        while (place->is_structured() && !place->empty() && coin()) {
            auto it = place->begin();
            std::advance(it, std::uniform_int_distribution<std::size_t>(0, place->size() - 1)(random));
            place = &*it;
        }
        switch (std::uniform_int_distribution<int>(0, 2)(random)) {
        case 0:
            *place = randomTree(3);
            break;
        case 1:
            // Removing from a scalar or an empty container does nothing, so the valid form is read
            // unchanged.
            if (place->is_object() && !place->empty())
                place->erase(place->begin());
            else if (place->is_array() && !place->empty())
                place->erase(place->size() - 1);
            break;
        default:
            // Adding to a scalar does nothing.
            if (place->is_object())
                (*place)[pick(names)] = randomTree(2);
            else if (place->is_array())
                place->push_back(randomTree(2));
            break;
        }
        return tree;
    }

    bool coin() { return std::bernoulli_distribution()(random); }

    template <typename List>
    typename List::value_type pick(const List &list)
    {
        // The list must not be empty, since the range ends at size - 1.
        return list[std::uniform_int_distribution<std::size_t>(0, std::size(list) - 1)(random)];
    }

    std::mt19937 random{20261216};
    // Most start values are not defaults, so reads into values that are already filled are covered
    // too.
    const std::tuple<vexa::ColorWheelValue, vexa::PrinterLightsValue, vexa::CDLValue, vexa::SFParams,
                     vexa::Rational, vexa::TimeRange, vexa::X01Ref, std::vector<glm::vec3>, glm::vec3, glm::vec4,
                     std::vector<std::uint8_t>, std::filesystem::path, std::optional<float>,
                     std::optional<std::int32_t>, std::optional<std::uint16_t>, std::optional<std::string>,
                     std::optional<std::filesystem::path>, std::optional<std::vector<float>>,
                     std::optional<std::vector<std::uint8_t>>, std::optional<vexa::Rational>,
                     std::optional<vexa::CDLValue>, std::optional<vexa::SFParams>,
                     std::optional<std::vector<glm::vec3>>>
        starts{vexa::ColorWheelValue::identity(Mode::Gamma),
               {},
               sampleCDL(),
               sampleSFParams(),
               {5, 7},
               {},
               sampleX01Ref(),
               {{1, 2, 3}},
               {},
               {},
               {1, 2},
               "start",
               1.0f,
               3,
               4,
               "start",
               std::nullopt,
               std::vector<float>{1},
               std::nullopt,
               vexa::Rational{2, 3},
               sampleCDL(),
               std::nullopt,
               std::nullopt};
    // Forms written from real values give mutated a valid starting point.
    const std::vector<json> valid = {json(sampleX01Ref()),      json(sampleSFParams()),
                                     json(sampleCDL()),         json(sampleCDL().plValue),
                                     json(sampleCDL().gainValue), json(vexa::TimeRange{{1, 2}, {3, 4}}),
                                     json(vexa::Rational{-3, 2}), json(std::vector<glm::vec3>{{1, 2, 3}})};
    // The keys the forms use, plus odd ones: "0", an empty name and one with slashes and a
    // newline.
    const std::vector<std::string> names = {
        "rgb", "master", "luma", "cmy", "plValue", "liftValue", "gammaValue", "gainValue", "temperature",
        "saturation", "contrast", "pivot", "num", "den", "begin", "end", "cdl", "idt", "odt", "originalMedia",
        "dominantColors", "fullHDImageData", "preProcessUID", "global", "globalFlag", "0", "", "x", "AH//\n"};
    // Integers at the edges of uint16, int32 and int64.
    const std::vector<json> integers = {0, 1, -1, 65535, 65536, 2147483648LL, std::numeric_limits<std::int64_t>::min(),
                                        std::numeric_limits<std::int64_t>::max()};
    // NaN, infinity, -0.0, and values beyond float range (1e300) or int64 range (9.3e18).
    const std::vector<json> floats = {0.5, -0.0, 1e300, -3.9, 9.3e18, std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::infinity()};
};

TEST_F(ValueJsonFuzz, RandomTrees)
{
    for (int i = 0; i < 1500; ++i)
        exercise(randomTree(4));
}

TEST_F(ValueJsonFuzz, MutatedForms)
{
    for (int i = 0; i < 1500; ++i)
        exercise(mutated(pick(valid)));
}

} // namespace
