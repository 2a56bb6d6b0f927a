/*
 * Tests FindObjectByKey, which walks a JSON tree and hands a callback each object member whose key
 * equals the given key and each array element whose decimal index text equals it. The helper
 * collects the reported values in call order, so each case compares against one expected array.
 * The cases pin the order of reports, exact key matching, callback edge cases and a walk over very
 * deep nesting.
 */
#include "Shared/FindObjectByKey.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using nlohmann::json;
using vexa::FindObjectByKey;

// Copies each reported value into the vector in the order the callback receives it.
std::vector<json> found(const json &tree, const std::string &key)
{
    std::vector<json> calls;
    FindObjectByKey(tree, key, [&](const json &value) { calls.push_back(value); });
    return calls;
}

TEST(FindObjectByKey, ReportsMatchesDepthFirstInItemOrder)
{
    struct Row {
        const char *tree;
        const char *key;
        const char *expected; // the values reported, as one array
    };
    // First row: nlohmann::json keeps object members sorted by key, so "a" is visited before "b"
    // and the result is [1, 2]. Second row: a match is reported before the walk enters it, so
    // {"x": 1} comes before its inner 1. "0" matches array element 0 and also a member named "0".
    // Matching is exact, so "X", "xx" and "" never stand in for "x".
    const Row rows[] = {
        {R"({"b": {"x": 2}, "a": {"x": 1}})", "x", "[1, 2]"},
        {R"({"x": {"x": 1}, "y": [{"x": 3}]})", "x", R"([{"x": 1}, 1, 3])"},
        {R"([10, 20])", "0", "[10]"},
        {R"([10, 20])", "1", "[20]"},
        {R"([[5, 6]])", "0", "[[5, 6], 5]"},
        {R"({"0": "member", "k": ["element"]})", "0", R"(["member", "element"])"},
        {R"({"x": 1})", "X", "[]"},
        {R"({"xx": 1, "": 2})", "x", "[]"},
        {R"({"xx": 1, "": 2})", "", "[2]"},
        {"null", "", "[]"},
        {"5", "", "[5]"},
        {"5", "a", "[]"},
        {"[]", "0", "[]"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.tree) + " " + row.key);
        // Wrapping the vector in a json array makes the check use JSON equality against the parsed
        // expectation.
        EXPECT_EQ(json(found(json::parse(row.tree), row.key)), json::parse(row.expected));
    }
}

TEST(FindObjectByKey, KeysWithNulBytesMatchWholly)
{
    // The length argument keeps the NUL and the "b" after it. A literal alone would stop at the
    // NUL, so this checks that the whole three-byte key is compared.
    const json tree = {{std::string("a\0b", 3), 1}, {"a", 2}};
    EXPECT_EQ(json(found(tree, std::string("a\0b", 3))), json::array({1}));
    EXPECT_EQ(json(found(tree, "a")), json::array({2}));
}

TEST(FindObjectByKey, EmptyCallbackAndThrowingCallback)
{
    const json tree = json::parse(R"({"a": {"x": 1}, "b": {"x": 2}})");
    // An empty callback must not be called, and the walk must return normally.
    FindObjectByKey(tree, "x", nullptr);

    int calls = 0;
    // The exception leaves FindObjectByKey at the first match, so the second "x" is never reported
    // and calls stays 1.
    EXPECT_THROW(FindObjectByKey(tree, "x",
                                 [&](const json &) {
                                     ++calls;
                                     throw std::runtime_error("stop");
                                 }),
                 std::runtime_error);
    EXPECT_EQ(calls, 1);
}

// Text from outside may nest as deep as it likes; the walk must not run out
// of stack on it.
TEST(FindObjectByKey, DeepNesting)
{
    // Each level is an object holding one "k" member whose array holds the next level, which gives
    // 200000 matches for "k" and 200000 element-0 matches.
    constexpr int depth = 200000;
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += R"({"k": [)";
    text += "0";
    for (int i = 0; i < depth; ++i)
        text += "]}";
    const json tree = json::parse(text);

    int matches = 0;
    FindObjectByKey(tree, "k", [&](const json &) { ++matches; });
    EXPECT_EQ(matches, depth);

    // Every array's element 0, the innermost one last.
    std::vector<const json *> elements;
    // Pointers are stored rather than copies, because copying each element would copy its whole
    // subtree, about depth²/2 nodes in total.
    FindObjectByKey(tree, "0", [&](const json &value) { elements.push_back(&value); });
    ASSERT_EQ(elements.size(), std::size_t(depth));
    // Depth-first order puts the innermost element, the 0 in the middle of the text, last.
    EXPECT_EQ(*elements.back(), json(0));
}

} // namespace
