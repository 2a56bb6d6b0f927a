/*
 * Checks how look documents read, validate, decompress and re-encode compressed LUT elements, both
 * through X01Doc::fromData for whole documents and directly on X01CompressedLUT for
 * processCompressedData, processUncompressedData and recompress. Each table-driven test builds a
 * LUT element with lutElement from a shape (dimensions, size), a file compression code and a
 * payload, then checks the decoded entries, the kept payload and what is logged. Payloads come
 * from entryBytes at twelve bytes per entry, so a size-2 LUT in 3 dimensions is 8 entries and 96
 * bytes.
 */
#include "Shared/X01CompressedLUT.h"
#include "Shared/X01Doc.h"

#include "CapturedLog.h"
#include "X01TestDocuments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::HasSubstr;
using testing::Not;
using vexa::CompressionAlgorithm;
using vexa::X01CompressedLUT;
using vexa::X01Doc;
using namespace x01test;

// Wraps a LUT element in a document whose INTENT is 2, so every test reads it through the same
// full parse path that a saved look takes.
std::optional<X01Doc> readLUTDocument(const std::string &lut)
{
    const std::string text = document(element("INTENT", "2") + lut);
    return X01Doc::fromData(text.data(), text.size());
}

TEST(X01CompressedLUT, EveryKindDecodesTheSameEntries)
{
    const auto raw = entryBytes(identityEntries());
    // 96 bytes is 8 entries of 12 bytes each, the 2 x 2 x 2 shape that every row declares.
    ASSERT_EQ(raw.size(), 96u);
    const auto lz4Blocks = compressed(CompressionAlgorithm::LZ4, raw);
    // The block form starts with the "bv41" magic, which sets it apart from the stored stream of
    // the first row even though both use file code 1.
    ASSERT_EQ(std::string(lz4Blocks.begin(), lz4Blocks.begin() + 4), "bv41");
    struct Row {
        const char *kind;
        int fileCode;
        CompressionAlgorithm algorithm;
        std::vector<std::uint8_t> payload;
    };
    // File codes 1, 3 and 4 map to LZ4, LZMA and Zlib; both LZ4 forms share code 1, so the reader
    // must tell them apart from the payload itself.
    const Row rows[] = {
        {"stored LZ4 stream", 1, CompressionAlgorithm::LZ4, storedLZ4Stream(raw)},
        {"compressed LZ4 blocks", 1, CompressionAlgorithm::LZ4, lz4Blocks},
        {"XZ", 3, CompressionAlgorithm::LZMA, compressed(CompressionAlgorithm::LZMA, raw)},
        {"raw deflate", 4, CompressionAlgorithm::Zlib, compressed(CompressionAlgorithm::Zlib, raw)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.kind);
        auto doc = readLUTDocument(lutElement("XLK3", 3, 2, row.fileCode, row.payload));
        ASSERT_TRUE(doc);
        const auto &lut = doc->compressedLUT();
        ASSERT_TRUE(lut);
        EXPECT_EQ(lut->lutData, identityEntries());
        // The payload is kept byte for byte beside the decoded entries.
        EXPECT_EQ(lut->compressedData, row.payload);
        EXPECT_EQ(lut->algorithm, row.algorithm);
        EXPECT_EQ(lut->dimensions, 3);
        EXPECT_EQ(lut->size, 2);
        // Reading through fromData loads the LUT at once, marks it loaded and, with a LUT present,
        // flags the look as a LUT look.
        EXPECT_TRUE(doc->lut.loaded);
        EXPECT_TRUE(doc->isLutLook);
    }
}

TEST(X01CompressedLUT, NotReadyLUTsAreNeitherDecompressedNorKept)
{
    const auto payload = storedLZ4Stream(entryBytes(identityEntries()));
    struct Row {
        const char *what;
        std::string element;
    };
    // Each row breaks one readiness rule: codes 0, 2 and 5 are not accepted file codes, and zero
    // dimensions, zero size or an empty payload each fail too.
    const Row rows[] = {
        {"no algorithm", lutElement("XLK3", 3, 2, 0, payload)},
        {"enumeration value of XZ", lutElement("XLK3", 3, 2, 2, payload)},
        {"unknown code", lutElement("XLK3", 3, 2, 5, payload)},
        {"no dimensions", lutElement("XLK3", 0, 2, 1, payload)},
        {"no size", lutElement("XLK3", 3, 0, 1, payload)},
        {"no data", lutElement("XLK3", 3, 2, 1, {})},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        CapturedLog log;
        auto doc = readLUTDocument(row.element);
        ASSERT_TRUE(doc);
        // A LUT that fails readiness is dropped yet still counted as loaded, so it is not looked
        // for again, and the look is not a LUT look.
        EXPECT_FALSE(doc->lut.value);
        EXPECT_TRUE(doc->lut.loaded);
        EXPECT_FALSE(doc->isLutLook);
        EXPECT_THAT(log.text(), HasSubstr("[error] XLK3: LUT isn't ready to process"));
        // Readiness is checked before any decompression, so these rows log no decompress error.
        EXPECT_THAT(log.text(), Not(HasSubstr("Unable to decompress")));
    }
}

TEST(X01CompressedLUT, PayloadsThatDoNotDecodeToWholeEntries)
{
    const std::vector<std::uint8_t> thirteen(13, 7);
    struct Row {
        const char *what;
        int fileCode;
        std::vector<std::uint8_t> payload;
    };
    // 13 is not a multiple of the 12 bytes of an entry, so even a payload that decompresses
    // cleanly leaves a partial entry and is rejected just like undecodable garbage.
    const Row rows[] = {
        {"13 bytes", 1, storedLZ4Stream(thirteen)},
        {"13 bytes deflated", 4, compressed(CompressionAlgorithm::Zlib, thirteen)},
        {"LZ4 garbage", 1, {'b', 'v', '4', '1', 0xff, 0xff, 0xff, 0x7f, 1, 0, 0, 0, 0}},
        {"XZ garbage", 3, thirteen},
        {"deflate garbage", 4, std::vector<std::uint8_t>(13, 0xff)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        CapturedLog log;
        auto doc = readLUTDocument(lutElement("XPLK3", 3, 2, row.fileCode, row.payload));
        ASSERT_TRUE(doc);
        // A failed pre-process LUT leaves both the LUT and the pre-process UID unset; a loaded one
        // would copy the document's uid into preProcessUID, as the reader tests show.
        EXPECT_FALSE(doc->preProcessLut.value);
        EXPECT_FALSE(doc->params.preProcessUID);
        // The log holds exactly two lines in this order: the decompress failure with the payload's
        // length, then the readiness error naming the element.
        EXPECT_EQ(log.text(), "[error] Unable to decompress data of length " + std::to_string(row.payload.size()) +
                                  "\n[error] XPLK3: LUT isn't ready to process\n");
    }
}

TEST(X01CompressedLUT, EmptyPayloadGivesALUTWithoutEntries)
{
    // A stored LZ4 stream of zero bytes is still a non-empty payload, so it passes readiness,
    // unlike the "no data" row above, and decodes to zero entries, which count as whole.
    auto doc = readLUTDocument(lutElement("XLK3", 3, 2, 1, storedLZ4Stream({})));
    ASSERT_TRUE(doc);
    ASSERT_TRUE(doc->lut.value);
    EXPECT_TRUE(doc->lut.value->lutData.empty());
}

TEST(X01CompressedLUT, ThirtyThreePointLUT)
{
    // 33 points per axis gives 33^3 = 35937 entries, or 431244 bytes at 12 bytes each.
    std::vector<glm::vec3> entries(33 * 33 * 33);
    // Red cycles fastest: entry i has red i % 33, green (i / 33) % 33 and blue i / 1089 (33 * 33);
    // dividing by 32 maps 0..32 onto 0..1, so i = 1123 gives (1, 1, 1) / 32.
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = glm::vec3(float(i % 33), float(i / 33 % 33), float(i / 1089)) / 32.0f;
    const auto raw = entryBytes(entries);
    ASSERT_EQ(raw.size(), 431244u);
    X01CompressedLUT lut{.lutData = {},
                         .compressedData = compressed(CompressionAlgorithm::LZ4, raw),
                         .dimensions = 3,
                         .size = 33,
                         .algorithm = CompressionAlgorithm::LZ4};
    ASSERT_TRUE(lut.processCompressedData());
    EXPECT_EQ(lut.lutData.size(), 35937u);
    EXPECT_EQ(lut.lutData, entries);
}

TEST(X01CompressedLUT, ProcessUncompressedDataNeedsEntriesAndAShape)
{
    // compressedData {9, 9} shows whether a call overwrote the payload; every other field starts
    // valid for compression.
    const X01CompressedLUT ready{.lutData = identityEntries(),
                                 .compressedData = {9, 9},
                                 .dimensions = 3,
                                 .size = 2,
                                 .algorithm = CompressionAlgorithm::Zlib};
    struct Row {
        const char *what;
        void (*change)(X01CompressedLUT &);
    };
    const Row rows[] = {
        {"no entries", [](X01CompressedLUT &lut) { lut.lutData.clear(); }},
        {"no algorithm", [](X01CompressedLUT &lut) { lut.algorithm.reset(); }},
        {"no dimensions", [](X01CompressedLUT &lut) { lut.dimensions = 0; }},
        {"no size", [](X01CompressedLUT &lut) { lut.size = 0; }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        X01CompressedLUT lut = ready;
        row.change(lut);
        // Each missing precondition makes processUncompressedData return false before it touches
        // compressedData.
        EXPECT_FALSE(lut.processUncompressedData());
        EXPECT_EQ(lut.compressedData, (std::vector<std::uint8_t>{9, 9}));
    }
    X01CompressedLUT lut = ready;
    ASSERT_TRUE(lut.processUncompressedData());
    // On success compressedData holds the entry bytes compressed with the LUT's own algorithm.
    EXPECT_EQ(vexa::decompress(CompressionAlgorithm::Zlib, lut.compressedData), entryBytes(identityEntries()));
}

TEST(X01CompressedLUT, RecompressDecompressesStoredBytesFirst)
{
    X01CompressedLUT lut{.lutData = {},
                         .compressedData = storedLZ4Stream(entryBytes(identityEntries())),
                         .dimensions = 3,
                         .size = 2,
                         .algorithm = CompressionAlgorithm::LZ4};
    // recompress first decodes the stored LZ4 bytes into lutData, which starts empty, then
    // compresses those entries with LZMA and records the new algorithm.
    ASSERT_TRUE(lut.recompress(CompressionAlgorithm::LZMA));
    EXPECT_EQ(lut.algorithm, CompressionAlgorithm::LZMA);
    EXPECT_EQ(lut.lutData, identityEntries());
    EXPECT_EQ(vexa::decompress(CompressionAlgorithm::LZMA, lut.compressedData), entryBytes(identityEntries()));
}

} // namespace
