/*
 * Tests vexa::base64encode and vexa::base64decode on fixed and seeded random inputs: where line
 * feeds and padding fall, known encodings, the size bound, lenient decoding and round trips. The
 * helpers build byte vectors from text, from a counting pattern or from a seeded generator, and
 * lineLengthsOf turns encoded text into line lengths that a shape row can be compared with.
 */
#include "Util/Base64.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::uint8_t> bytesOf(const std::string &text)
{
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> countingBytes(std::size_t n)
{
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = std::uint8_t(i * 7 + 3);
    return bytes;
}

std::vector<std::uint8_t> randomBytes(std::mt19937 &random, std::size_t n)
{
    std::vector<std::uint8_t> bytes(n);
    for (auto &byte : bytes)
        byte = std::uint8_t(random());
    return bytes;
}

struct EncodeShape {
    std::size_t inputSize;
    std::vector<std::size_t> lineLengths; // the text split at "\n"
    // The number of '=' characters the encoded text must contain.
    std::size_t padding;
};

// Splits at every "\n", keeping a trailing empty piece, so that the number of
// line feeds is the number of pieces less one.
std::vector<std::size_t> lineLengthsOf(const std::string &text)
{
    std::vector<std::size_t> lengths;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lengths.push_back(end - start);
    // The piece after the last line feed is always pushed, even when empty; for example "ab\n"
    // gives {2, 0} and "" gives {0}.
    lengths.push_back(text.size() - start);
    return lengths;
}

TEST(Base64Encode, LineBreaksAndPaddingFollowTheInputLength)
{
    // Worked rows: 57 bytes are 19 groups of three, so 76 characters, a line feed and a final
    // feed, giving pieces 76, 0, 0; 58 bytes add one leftover byte, written as 4 characters with
    // two '=' and no trailing feed; 56 bytes end with two leftover bytes, making the 19th group
    // with one '='.
    const EncodeShape shapes[] = {
        {0, {0, 0}, 0},
        {1, {4}, 2},
        {2, {4}, 1},
        {3, {4, 0}, 0},
        {56, {76}, 1},
        {57, {76, 0, 0}, 0},
        {58, {76, 4}, 2},
        {114, {76, 76, 0, 0}, 0},
        {115, {76, 76, 4}, 2},
    };
    for (const EncodeShape &shape : shapes) {
        SCOPED_TRACE(shape.inputSize);
        const std::string text = vexa::base64encode(countingBytes(shape.inputSize));
        EXPECT_EQ(lineLengthsOf(text), shape.lineLengths);
        EXPECT_EQ(std::size_t(std::count(text.begin(), text.end(), '=')), shape.padding);
        if (shape.padding != 0) {
            // Padding must sit only at the very end, not anywhere else in the text.
            EXPECT_EQ(text.substr(text.size() - shape.padding), std::string(shape.padding, '='));
        }
    }
}

TEST(Base64Encode, KnownTexts)
{
    const std::pair<std::string, std::string> rows[] = {
        {"", "\n"},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj\n"},
        {std::string("\xff\xfe\x00", 3), "//4A\n"},
    };
    for (const auto &[input, expected] : rows)
        EXPECT_EQ(vexa::base64encode(bytesOf(input)), expected) << input;
}

// The bound sizes the largest look document read. Every length up to a few
// lines, random bytes: the text is longest where the input fills whole lines
// (57 bytes write 76 characters and two line feeds).
TEST(Base64Encode, TextNeverExceedsTheSizeBound)
{
    // A fixed seed keeps any failing size reproducible.
    std::mt19937 random(20261217);
    // 4 * 57 + 3 = 231 covers four full lines and every partial group after them.
    for (std::size_t size = 0; size <= 4 * 57 + 3; ++size)
        EXPECT_LE(vexa::base64encode(randomBytes(random, size)).size(), vexa::base64EncodedSizeBound(size))
            << "size " << size;
}

TEST(Base64Decode, IsLenient)
{
    struct Row {
        std::string text;
        std::vector<std::uint8_t> bytes;
    };
    // The rows expect a lone symbol to give no byte, whitespace and other non-alphabet bytes to be
    // skipped, '=' not to end decoding (six symbols in "QQ==QUJD" give four bytes), an embedded
    // NUL to stop reading, and missing padding to be accepted.
    const Row rows[] = {
        {"", {}},
        {"QQ", {0x41}},
        {"Q", {}},
        {"YW Jj\r\n", {'a', 'b', 'c'}},
        {"QQ==QUJD", {0x41, 0x04, 0x14, 0x24}},
        {std::string("YWJj\0YWJj", 9), {'a', 'b', 'c'}},
        {"\x80\xff!*YQ==", {'a'}},
        {"=====", {}},
        {"YWI", {'a', 'b'}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(vexa::base64decode(row.text), row.bytes) << row.text;
}

TEST(Base64, RandomInputsSurviveARoundTrip)
{
    std::mt19937 random(20261216);
    for (int round = 0; round < 300; ++round) {
        // Sizes run from 0 to 399 bytes.
        const std::vector<std::uint8_t> bytes = randomBytes(random, random() % 400);
        EXPECT_EQ(vexa::base64decode(vexa::base64encode(bytes)), bytes) << "size " << bytes.size();
    }
}

TEST(Base64Decode, RandomTextNeverYieldsMoreThanItsSymbolsCarry)
{
    std::mt19937 random(7);
    for (int round = 0; round < 2000; ++round) {
        std::string text(random() % 300, '\0');
        for (char &c : text)
            c = char(random());
        const std::size_t end = text.find('\0');
        // Only the text before the first NUL is counted, matching the decoder stopping at a NUL as
        // the lenient rows expect.
        const std::string read = text.substr(0, end);
        const std::size_t symbols = std::count_if(read.begin(), read.end(), [](char c) {
            return ('A' <= c && c <= 'Z') || ('a' <= c && c <= 'z') || ('0' <= c && c <= '9') || c == '+' ||
                   c == '/';
        });
        // Each four symbols carry three bytes, and two or three leftover symbols carry one or two
        // more while a single one carries none; for example seven symbols give 3 + 2 = 5 bytes.
        const std::size_t expected = symbols / 4 * 3 + (symbols % 4 >= 2 ? symbols % 4 - 1 : 0);
        EXPECT_EQ(vexa::base64decode(text).size(), expected);
    }
}

} // namespace
