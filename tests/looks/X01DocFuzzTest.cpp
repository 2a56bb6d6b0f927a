/*
 * Feeds the X01Doc readers random bytes, random tag soup, truncated and mutated copies of a valid
 * look, and documents with out-of-range numbers or damaged payloads, each through exercise.
 * exercise reads the text from memory and, if that succeeds, checks that the export reads again;
 * it then writes the same text to a file, reads it lazily and forces both LUT loads. The only
 * thrown error it allows is a tinyxml2 code other than success.
 */
#include "Shared/X01Doc.h"

#include "TempDir.h"
#include "X01FullDocument.h"

#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <random>
#include <string>
#include <string_view>

namespace {

using vexa::CompressionAlgorithm;
using vexa::X01Doc;
using namespace x01test;

// Appends piece the given number of times after reserving the whole length once.
std::string repeatedText(std::string_view piece, std::size_t times)
{
    std::string text;
    text.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Look documents come from outside: whatever the text, reading gives a
// document or an error (no crash, hang or stray access, which the sanitizer
// build checks), and what was read can be written and read again.
class X01DocFuzz : public testing::Test {
protected:
    void exercise(const std::string &text)
    {
        if (auto doc = X01Doc::fromData(text.data(), text.size())) {
            const std::string again = doc->exportToString();
            EXPECT_TRUE(X01Doc::fromData(again.data(), again.size())) << again;
        }
        writeFile(dir / "look.x01", text);
        // The lazy file read leaves LUT elements unparsed, so the two accessors below are where
        // LUT parsing from a file actually runs.
        auto result = X01Doc::fromFile(dir / "look.x01", dir.path(), true);
        if (auto *doc = std::get_if<X01Doc>(&result)) {
            try {
                doc->compressedLUT();
                doc->compressedPreProcessLUT();
            } catch (const tinyxml2::XMLError code) {
                // A lazy LUT load reports a broken element by throwing its tinyxml2 code, and that
                // code must never be success.
                EXPECT_NE(code, tinyxml2::XML_SUCCESS);
            }
        }
    }

    static std::string validText()
    {
        // Starts from a document with every field set and adds an identity LUT compressed with
        // LZ4, so truncation and mutation also reach the LUT elements.
        X01Doc doc = everyFieldSet();
        doc.lut.value = lutOf(identityEntries(), CompressionAlgorithm::LZ4);
        return doc.exportToString();
    }

    TempDir dir;
    // A fixed seed gives every run the same inputs, so a failing case repeats.
    std::mt19937 random{20261216};
};

TEST_F(X01DocFuzz, RandomBytes)
{
    // 1000 strings of 0 to 400 uniformly random bytes, including NUL and bytes that are not valid
    // UTF-8.
    std::uniform_int_distribution<int> length(0, 400);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 1000; ++i) {
        std::string text(std::size_t(length(random)), '\0');
        for (char &c : text)
            c = char(byte(random));
        exercise(text);
    }
}

TEST_F(X01DocFuzz, RandomMarkup)
{
    // Tokens mix the document's tag names with numbers at and past the 32-bit limits, an
    // overflowing float, entities (one beyond the Unicode range, one unknown), CDATA, comment and
    // declaration markers, stray 0xff and NUL bytes, and quotes.
    const std::string pieces[] = {
        "<x01Doc>", "</x01Doc>", "<XLK3>", "</XLK3>", "<XPLK3>", "</XPLK3>", "<XL_ND>", "</XL_ND>",
        "<XL_S>",   "</XL_S>",   "<XL_C>", "</XL_C>", "<XL_LD>", "</XL_LD>", "<XAK2>", "</XAK2>",
        "<INTENT>", "</INTENT>", "<MWSF>", "</MWSF>", "<PP>",    "</PP>",    "<TAGS>", "</TAGS>",
        "<NAME>",   "</NAME>",   "<FAV/>", "3",       "1",       "-1",       "0x7fffffff", "2147483648",
        "1e999",    "nan",       ",",      " ",       "\n",      "&amp;",    "&#x41;", "&#99999999;",
        "&bogus;",  "<![CDATA[", "]]>",    "<!--",    "-->",     "<?xml?>",  "<!DOCTYPE x>", "YnY0LQ==",
        "YnY0JA==", "====",      "\xff",   std::string(1, '\0'), "\"", "'",
    };
    std::uniform_int_distribution<std::size_t> count(0, 40);
    std::uniform_int_distribution<std::size_t> piece(0, std::size(pieces) - 1);
    for (int i = 0; i < 2000; ++i) {
        std::string text;
        for (std::size_t n = count(random); n > 0; --n)
            text += pieces[piece(random)];
        exercise(text);
        // Each random sequence runs both bare and inside a root element, so the junk reaches the
        // field readers and not only the root check.
        exercise("<x01Doc>" + text + "</x01Doc>");
    }
}

TEST_F(X01DocFuzz, TruncatedDocuments)
{
    const std::string text = validText();
    // Every third prefix length cuts the text inside tags, entities and base64 payloads at
    // shifting offsets.
    for (std::size_t length = 0; length < text.size(); length += 3)
        exercise(text.substr(0, length));
}

TEST_F(X01DocFuzz, MutatedDocuments)
{
    const std::string valid = validText();
    std::uniform_int_distribution<int> edits(1, 4);
    std::uniform_int_distribution<int> kind(0, 2);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 1500; ++i) {
        std::string text = valid;
        for (int n = edits(random); n > 0; --n) {
            // at is rebuilt for each edit because every edit changes the text length.
            std::uniform_int_distribution<std::size_t> at(0, text.size() - 1);
            const std::size_t position = at(random);
            switch (kind(random)) {
            case 0:
                text[position] = char(byte(random));
                break;
            case 1:
                // Deletes up to 255 bytes, capped at the end of the text.
                text.erase(position, std::min<std::size_t>(text.size() - position, std::size_t(byte(random))));
                break;
            default: {
                // Inserts a copy of up to 255 bytes taken from a random place; substr clips the
                // copy at the end of the text.
                const std::string repeated = text.substr(at(random), std::size_t(byte(random)));
                text = text.substr(0, position) + repeated + text.substr(position);
                break;
            }
            }
            // With an empty text, at's upper bound text.size() - 1 would wrap to the largest
            // size_t, so one byte is put back.
            if (text.empty())
                text.push_back('<');
        }
        exercise(text);
    }
}

TEST_F(X01DocFuzz, HugeClaimsAndBadPayloads)
{
    // Per the row labels, the first header claims a stored block longer than its bytes and the
    // second a 2 GiB compressed block.
    const std::vector<std::uint8_t> claimsTooMuch{'b', 'v', '4', '-', 0xff, 0xff, 0xff, 0xff, 1, 2, 3, 4};
    const std::vector<std::uint8_t> hugeBlock{'b', 'v', '4', '1', 0x00, 0x00, 0x00, 0x7f, 4, 0,
                                              0,   0,   0x1f, 0,   0,    0,    'b',  'v',  '4', '$'};
    auto xz = compressed(CompressionAlgorithm::LZMA, entryBytes(identityEntries()));
    xz.resize(xz.size() / 2);
    auto deflate = compressed(CompressionAlgorithm::Zlib, entryBytes(identityEntries()));
    // XOR with 0x55 alters the final byte, and the row expects the damaged stream to be rejected.
    deflate.back() ^= 0x55;
    struct Row {
        const char *what;
        std::string lut;
        bool kept; // the shape is stored as given: only the payload decides
    };
    const Row rows[] = {
        {"huge size", lutElement("XLK3", 3, 2147483647, 1, storedLZ4Stream(entryBytes(identityEntries()))), true},
        {"negative size", lutElement("XLK3", -3, -2, 1, storedLZ4Stream(entryBytes(identityEntries()))), true},
        {"stored block longer than the data", lutElement("XLK3", 3, 2, 1, claimsTooMuch), false},
        {"compressed block of 2 GiB", lutElement("XLK3", 3, 2, 1, hugeBlock), false},
        {"truncated XZ", lutElement("XLK3", 3, 2, 3, xz), false},
        {"damaged deflate", lutElement("XLK3", 3, 2, 4, deflate), false},
        {"base64 without symbols",
         element("XLK3", element("XL_ND", "3") + element("XL_S", "2") + element("XL_C", "1") +
                             element("XL_LD", "!!!!====\n")),
         false},
        {"base64 of one symbol",
         element("XLK3", element("XL_ND", "3") + element("XL_S", "2") + element("XL_C", "1") + element("XL_LD", "Q")),
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // Each LUT sits beside an album cover element of "%%%Q", which reads as an empty cover
        // rather than failing the document.
        const std::string text = document(element("XAK2", "%%%Q") + row.lut);
        auto doc = X01Doc::fromData(text.data(), text.size());
        ASSERT_TRUE(doc);
        // Rows with an undecodable payload lose the LUT; the two shape rows keep the identity
        // entries decoded from their valid payload.
        EXPECT_EQ(doc->lut.value.has_value(), row.kept);
        if (row.kept) {
            EXPECT_EQ(doc->lut.value->lutData, identityEntries());
        }
        EXPECT_EQ(doc->albumCover, std::vector<std::uint8_t>{});
        exercise(text);
    }
}

TEST_F(X01DocFuzz, IntegersOutOfRange)
{
    // Values beyond the 32-bit range, in decimal, negative and hexadecimal form, go into an enum
    // field, a boolean field and every numeric LUT field.
    for (const char *number : {"99999999999999999999", "-99999999999999999999", "0xffffffffffff"}) {
        SCOPED_TRACE(number);
        exercise(document(element("INTENT", number)));
        exercise(document(element("MWSF", number)));
        exercise(document(element("XLK3", element("XL_ND", number) + element("XL_S", number) +
                                               element("XL_C", number) + element("XL_LD", ""))));
    }
}

TEST_F(X01DocFuzz, DeepNesting)
{
    const std::string open = repeatedText("<a>", 100000);
    const std::string close = repeatedText("</a>", 100000);
    const std::string text = "<x01Doc>" + open + close + "</x01Doc>";
    // 100000 nested elements make fromData return no document; exercise then runs the same text
    // and an unclosed prefix through the other paths.
    EXPECT_FALSE(X01Doc::fromData(text.data(), text.size()));
    exercise(text);
    exercise("<x01Doc>" + open);
}

} // namespace
