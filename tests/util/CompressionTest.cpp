/*
 * Tests vexa::compress and vexa::decompress for LZ4, LZMA and Zlib: parameterised round trips,
 * shrinking of compressible input, the compressed size bound, the decompressed-size cap of the two
 * growing decoders, and xz streams with each integrity check, damaged, truncated or asking for an
 * oversized dictionary. Inputs come from CompressionTestData.h; fixed byte fixtures check decoding
 * of streams this code did not write.
 */
#include "Util/Compression.h"

#include "CompressionTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

namespace {

using vexa::CompressionAlgorithm;
using Bytes = std::vector<std::uint8_t>;
using compression_test::compressibleBytes;
using compression_test::randomBytes;

// One round-trip case: a name used for the test name and for printing, the algorithm, and the
// input bytes.
struct RoundTrip {
    const char *name;
    CompressionAlgorithm algorithm;
    Bytes input;
};

// Google Test finds PrintTo by argument-dependent lookup and uses it in failure messages, so a row
// prints as its name and size instead of its raw bytes.
void PrintTo(const RoundTrip &row, std::ostream *out)
{
    *out << row.name << ", " << row.input.size() << " bytes";
}

class CompressionRoundTrip : public testing::TestWithParam<RoundTrip> {};

TEST_P(CompressionRoundTrip, DecodesToTheInput)
{
    const RoundTrip &row = GetParam();
    const auto packed = vexa::compress(row.algorithm, row.input);
    // Each ASSERT stops the case before an empty optional would be dereferenced.
    ASSERT_TRUE(packed.has_value());
    const auto unpacked = vexa::decompress(row.algorithm, *packed);
    ASSERT_TRUE(unpacked.has_value());
    EXPECT_EQ(*unpacked, row.input);
}

std::vector<RoundTrip> roundTrips()
{
    std::vector<RoundTrip> rows;
    const std::pair<const char *, CompressionAlgorithm> kinds[] = {
        {"LZ4", CompressionAlgorithm::LZ4}, {"LZMA", CompressionAlgorithm::LZMA}, {"Zlib", CompressionAlgorithm::Zlib}};
    // Each algorithm gets three inputs: a large compressible one, random bytes that do not
    // compress, and a tiny 10-byte one.
    for (const auto &[name, algorithm] : kinds) {
        rows.push_back({name, algorithm, compressibleBytes(300000)});
        rows.push_back({name, algorithm, randomBytes(100000, 3)});
        rows.push_back({name, algorithm, compressibleBytes(10)});
    }
    return rows;
}

INSTANTIATE_TEST_SUITE_P(AllKinds, CompressionRoundTrip, testing::ValuesIn(roundTrips()),
                         [](const testing::TestParamInfo<RoundTrip> &info) {
                             // The index keeps names unique, since each algorithm has three rows;
                             // the first rows are named LZ4_0, LZ4_1 and LZ4_2.
                             return std::string(info.param.name) + "_" + std::to_string(info.index);
                         });

const CompressionAlgorithm kEveryKind[] = {CompressionAlgorithm::LZ4, CompressionAlgorithm::LZMA,
                                           CompressionAlgorithm::Zlib};

TEST(Compression, CompressibleInputShrinksInEveryKind)
{
    const Bytes input = compressibleBytes(200000);
    for (const auto algorithm : kEveryKind) {
        const auto packed = vexa::compress(algorithm, input);
        ASSERT_TRUE(packed.has_value());
        // For 200000 bytes this requires under 50000 packed bytes.
        EXPECT_LT(packed->size(), input.size() / 4) << int(algorithm);
    }
}

TEST(Compression, UnknownCodesMeanLZ4)
{
    const Bytes input = compressibleBytes(5000);
    // Seven is none of the three algorithms' codes; the test expects LZ4's output, checked by its
    // leading four bytes, and decoding with -1 to read it back as LZ4.
    const auto packed = vexa::compress(CompressionAlgorithm(7), input);
    ASSERT_TRUE(packed.has_value());
    ASSERT_EQ(std::string(packed->begin(), packed->begin() + 4), "bv41");
    EXPECT_EQ(vexa::decompress(CompressionAlgorithm(-1), *packed), input);
}

// The bound sizes the largest look document read, so no kind may write more.
// Random bytes do not compress: each coder stores them, and the framing of
// its stored blocks grows with the input (at 8 MiB past a fixed allowance).
TEST(Compression, RandomInputStaysWithinTheSizeBoundInEveryKind)
{
    constexpr std::size_t kMiB = 1 << 20;
    // Sizes step past 64 KiB and 1 MiB by one byte and reach 8 MiB; using the size as the random
    // seed gives each size different bytes.
    for (const std::size_t size : {std::size_t(100), std::size_t(65537), kMiB + 1, 8 * kMiB}) {
        const Bytes input = randomBytes(size, unsigned(size));
        for (const auto algorithm : kEveryKind) {
            const auto packed = vexa::compress(algorithm, input);
            ASSERT_TRUE(packed.has_value()) << int(algorithm) << ", " << size << " bytes";
            EXPECT_LE(packed->size(), vexa::compressedSizeBound(size)) << int(algorithm) << ", " << size << " bytes";
        }
    }
}

TEST(ZlibCompression, InputsTooSmallForTheirFramingGiveNothing)
{
    EXPECT_FALSE(vexa::compress(CompressionAlgorithm::Zlib, Bytes{}).has_value());
    // Zlib is expected to give no value for empty and one-byte input rather than a stream.
    EXPECT_FALSE(vexa::compress(CompressionAlgorithm::Zlib, Bytes{'x'}).has_value());
}

// The XZ and deflate decoders start with an area of one and four times the
// input and double it as it fills.
const CompressionAlgorithm kGrowingDecoders[] = {CompressionAlgorithm::LZMA, CompressionAlgorithm::Zlib};

TEST(GrowingDecoders, HighlyCompressibleStreamGrowsTheArea)
{
    // Three million equal bytes pack to under one eighth of their size, so the decoders' starting
    // area, at most four times the packed size, is too small and must double at least once.
    const Bytes input(3000000, 0x5A);
    for (const CompressionAlgorithm algorithm : kGrowingDecoders) {
        const auto packed = vexa::compress(algorithm, input);
        ASSERT_TRUE(packed.has_value());
        ASSERT_LT(packed->size() * 8, input.size());
        EXPECT_EQ(vexa::decompress(algorithm, *packed), input) << int(algorithm);
    }
}

TEST(GrowingDecoders, EmptyInputGivesNothing)
{
    // Both growing decoders must refuse empty input instead of returning an empty result.
    for (const CompressionAlgorithm algorithm : kGrowingDecoders)
        EXPECT_FALSE(vexa::decompress(algorithm, Bytes{}).has_value()) << int(algorithm);
}

TEST(GrowingDecoders, StreamNeedingMoreThanTheCapGivesNothing)
{
    // One byte past the cap compresses normally; decoding it must give nothing rather than output
    // cut at the cap.
    const Bytes input(vexa::kMaxDecompressedSize + 1, 0);
    for (const CompressionAlgorithm algorithm : kGrowingDecoders) {
        const auto packed = vexa::compress(algorithm, input);
        ASSERT_TRUE(packed.has_value());
        EXPECT_FALSE(vexa::decompress(algorithm, *packed).has_value()) << int(algorithm);
    }
}

TEST(GrowingDecoders, InputLargerThanTheCapIsNotDecoded)
{
    for (const CompressionAlgorithm algorithm : kGrowingDecoders) {
        SCOPED_TRACE(int(algorithm));
        // Starts with a valid stream, so only the size check can refuse it.
        Bytes input = *vexa::compress(algorithm, compressibleBytes(100));
        // Zeros appended after the valid stream make the input one byte larger than the cap, so
        // only the input size check can refuse it; at exactly the cap the same stream is expected
        // to decode to its 100 bytes.
        input.resize(vexa::kMaxDecompressedSize + 1);
        EXPECT_FALSE(vexa::decompress(algorithm, input).has_value());
        input.resize(vexa::kMaxDecompressedSize);
        EXPECT_EQ(vexa::decompress(algorithm, input), compressibleBytes(100));
    }
}

TEST(GrowingDecoders, StreamsGrowToTheCapAndNoFurther)
{
    constexpr std::size_t kMiB = 1 << 20;
    const struct {
        const char *name;
        CompressionAlgorithm algorithm;
        std::size_t decodedSize;
        std::size_t padding;
        bool decodes;
    } rows[] = {
        // Sizes whose last doubling would pass the cap.
        {"60 MiB deflate", CompressionAlgorithm::Zlib, 60 * kMiB, 0, true},
        {"70 MiB XZ and stream padding", CompressionAlgorithm::LZMA, 70 * kMiB, 8, true},
        {"deflate of exactly the cap", CompressionAlgorithm::Zlib, vexa::kMaxDecompressedSize, 0, true},
        {"XZ of exactly the cap", CompressionAlgorithm::LZMA, vexa::kMaxDecompressedSize, 0, true},
        {"deflate one byte past the cap", CompressionAlgorithm::Zlib, vexa::kMaxDecompressedSize + 1, 0, false},
        {"XZ one byte past the cap", CompressionAlgorithm::LZMA, vexa::kMaxDecompressedSize + 1, 0, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Bytes packed = compression_test::streamOfZeros(row.algorithm, row.decodedSize);
        // Appends the row's padding as zero bytes after the packed stream.
        packed.resize(packed.size() + row.padding, 0);
        const auto decoded = vexa::decompress(row.algorithm, packed);
        ASSERT_EQ(decoded.has_value(), row.decodes);
        if (decoded) {
            EXPECT_EQ(decoded->size(), row.decodedSize);
            // Counting zero bytes equal to the size shows every decoded byte is zero, not only
            // that the length is right.
            EXPECT_EQ(std::count(decoded->begin(), decoded->end(), 0), std::ptrdiff_t(row.decodedSize));
        }
    }
}

// Streams written by the xz tool (level 0) around the 43-byte text below, one
// per integrity check.
const std::string kXzFixtureText = "grading look payload, grading look payload\n";
const Bytes kXzCrc32 = {
    0xfd, 0x37, 0x7a, 0x58, 0x5a, 0x00, 0x00, 0x01, 0x69, 0x22, 0xde, 0x36, 0x02, 0x00, 0x21, 0x01, 0x0c, 0x00,
    0x00, 0x00, 0x8f, 0x98, 0x41, 0x9c, 0xe0, 0x00, 0x2a, 0x00, 0x1e, 0x5d, 0x00, 0x33, 0x9c, 0x88, 0x45, 0xcd,
    0x15, 0x18, 0x43, 0xb2, 0xb0, 0x96, 0x91, 0x54, 0x19, 0x28, 0x9a, 0x14, 0xe3, 0xba, 0xaf, 0xd1, 0xd5, 0xb1,
    0x97, 0x69, 0x4f, 0xdc, 0xc9, 0x00, 0x00, 0x00, 0x00, 0x00, 0xae, 0xd1, 0x56, 0xb2, 0x00, 0x01, 0x36, 0x2b,
    0x1e, 0xdd, 0x26, 0x05, 0x90, 0x42, 0x99, 0x0d, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x59, 0x5a};
const Bytes kXzCrc64 = {
    0xfd, 0x37, 0x7a, 0x58, 0x5a, 0x00, 0x00, 0x04, 0xe6, 0xd6, 0xb4, 0x46, 0x02, 0x00, 0x21, 0x01, 0x0c, 0x00,
    0x00, 0x00, 0x8f, 0x98, 0x41, 0x9c, 0xe0, 0x00, 0x2a, 0x00, 0x1e, 0x5d, 0x00, 0x33, 0x9c, 0x88, 0x45, 0xcd,
    0x15, 0x18, 0x43, 0xb2, 0xb0, 0x96, 0x91, 0x54, 0x19, 0x28, 0x9a, 0x14, 0xe3, 0xba, 0xaf, 0xd1, 0xd5, 0xb1,
    0x97, 0x69, 0x4f, 0xdc, 0xc9, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4a, 0x2b, 0xc1, 0x40, 0x93, 0x31, 0x1c, 0x58,
    0x00, 0x01, 0x3a, 0x2b, 0x12, 0x92, 0x93, 0xa9, 0x1f, 0xb6, 0xf3, 0x7d, 0x01, 0x00, 0x00, 0x00, 0x00, 0x04,
    0x59, 0x5a};
const Bytes kXzSha256 = {
    0xfd, 0x37, 0x7a, 0x58, 0x5a, 0x00, 0x00, 0x0a, 0xe1, 0xfb, 0x0c, 0xa1, 0x02, 0x00, 0x21, 0x01, 0x0c, 0x00,
    0x00, 0x00, 0x8f, 0x98, 0x41, 0x9c, 0xe0, 0x00, 0x2a, 0x00, 0x1e, 0x5d, 0x00, 0x33, 0x9c, 0x88, 0x45, 0xcd,
    0x15, 0x18, 0x43, 0xb2, 0xb0, 0x96, 0x91, 0x54, 0x19, 0x28, 0x9a, 0x14, 0xe3, 0xba, 0xaf, 0xd1, 0xd5, 0xb1,
    0x97, 0x69, 0x4f, 0xdc, 0xc9, 0x00, 0x00, 0x00, 0x00, 0x00, 0xd3, 0x07, 0x41, 0x00, 0x55, 0x88, 0x56, 0x28,
    0x30, 0xa1, 0xfe, 0xfa, 0xbb, 0xc7, 0x3a, 0x34, 0x3b, 0x0a, 0xb7, 0x05, 0x45, 0x71, 0x27, 0x8e, 0xba, 0x4d,
    0xe1, 0x4c, 0x93, 0xd3, 0x7f, 0x8c, 0x00, 0x01, 0x52, 0x2b, 0xbd, 0x73, 0xb7, 0x04, 0x18, 0x9b, 0x4b, 0x9a,
    0x01, 0x00, 0x00, 0x00, 0x00, 0x0a, 0x59, 0x5a};
// The compressed data of all three ends where the block's check begins.
constexpr std::size_t kXzCheckOffset = 64;

// Pairs a check's name, used in failure messages, with its fixture stream.
struct XzFixture {
    const char *check;
    const Bytes *stream;
};
const XzFixture kXzFixtures[] = {{"CRC-32", &kXzCrc32}, {"CRC-64", &kXzCrc64}, {"SHA-256", &kXzSha256}};

TEST(LzmaDecompression, StreamsWithEveryCheckDecode)
{
    for (const XzFixture &fixture : kXzFixtures) {
        const auto decoded = vexa::decompress(CompressionAlgorithm::LZMA, *fixture.stream);
        ASSERT_TRUE(decoded.has_value()) << fixture.check;
        EXPECT_EQ(std::string(decoded->begin(), decoded->end()), kXzFixtureText) << fixture.check;
    }
}

TEST(LzmaDecompression, DamagedCheckOrTruncationGivesNothing)
{
    for (const XzFixture &fixture : kXzFixtures) {
        SCOPED_TRACE(fixture.check);
        Bytes damaged = *fixture.stream;
        // Flipping the lowest bit of the first check byte leaves the compressed data intact, so
        // only the integrity check can reject the stream.
        damaged[kXzCheckOffset] ^= 0x01;
        EXPECT_FALSE(vexa::decompress(CompressionAlgorithm::LZMA, damaged).has_value());
        // Keeps 12 bytes, 40 bytes, and all but the last byte; each cut must fail rather than
        // return partial text.
        for (const std::size_t keep : {std::size_t(12), std::size_t(40), fixture.stream->size() - 1}) {
            const Bytes truncated(fixture.stream->begin(), fixture.stream->begin() + keep);
            EXPECT_FALSE(vexa::decompress(CompressionAlgorithm::LZMA, truncated).has_value()) << keep;
        }
    }
}

TEST(LzmaDecompression, DictionaryBeyondTheMemoryLimitIsRefused)
{
    // The xz tool's level 9 (a 64 MiB dictionary) around the fixture text.
    const Bytes level9 = {
        0xfd, 0x37, 0x7a, 0x58, 0x5a, 0x00, 0x00, 0x01, 0x69, 0x22, 0xde, 0x36, 0x02, 0x00, 0x21, 0x01, 0x1c, 0x00,
        0x00, 0x00, 0x10, 0xcf, 0x58, 0xcc, 0xe0, 0x00, 0x2a, 0x00, 0x1e, 0x5d, 0x00, 0x33, 0x9c, 0x88, 0x45, 0xcd,
        0x15, 0x18, 0x43, 0xb2, 0xb0, 0x97, 0x87, 0x95, 0x2d, 0x38, 0x16, 0x24, 0x69, 0x30, 0x10, 0x21, 0xf9, 0xe5,
        0x1e, 0x24, 0xf1, 0x57, 0x4c, 0x00, 0x00, 0x00, 0x00, 0x00, 0xae, 0xd1, 0x56, 0xb2, 0x00, 0x01, 0x36, 0x2b,
        0x1e, 0xdd, 0x26, 0x05, 0x90, 0x42, 0x99, 0x0d, 0x01, 0x00, 0x00, 0x00, 0x00, 0x01, 0x59, 0x5a};
    // The level 9 stream must decode first, showing the dictionary size it already uses is within
    // the limit.
    const auto decoded = vexa::decompress(CompressionAlgorithm::LZMA, level9);
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(std::string(decoded->begin(), decoded->end()), kXzFixtureText);

    // The same stream whose block header (with its CRC) asks for a larger
    // dictionary than any preset uses: refused instead of allocated for a
    // 43-byte text.
    const struct {
        const char *dictionary;
        std::uint8_t sizeCode;
        std::uint8_t headerCrc[4];
    } rows[] = {
        {"96 MiB", 0x1d, {0x75, 0xa8, 0xe4, 0x74}},
        {"1536 MiB", 0x25, {0x3b, 0x78, 0x7b, 0x41}},
    };
    for (const auto &row : rows) {
        Bytes largerDictionary = level9;
        // Only the dictionary size code in the block header changes; the rest of the stream is the
        // one that decoded above.
        largerDictionary[16] = row.sizeCode;
        // The header's CRC is replaced to match the new size code, so the decoder cannot reject
        // the stream on a CRC mismatch and only the memory limit is left to refuse it.
        std::copy(std::begin(row.headerCrc), std::end(row.headerCrc), largerDictionary.begin() + 20);
        EXPECT_FALSE(vexa::decompress(CompressionAlgorithm::LZMA, largerDictionary).has_value()) << row.dictionary;
    }
}

TEST(LzmaCompression, WritesStandardXzWithSha256Check)
{
    const auto packed = vexa::compress(CompressionAlgorithm::LZMA, compressibleBytes(1000));
    ASSERT_TRUE(packed.has_value());
    const Bytes magic = {0xfd, '7', 'z', 'X', 'Z', 0x00};
    // The size check comes before reading byte 7, so a short output fails cleanly instead of
    // reading past the end.
    ASSERT_GE(packed->size(), 8u);
    EXPECT_EQ(Bytes(packed->begin(), packed->begin() + 6), magic);
    EXPECT_EQ((*packed)[7], 0x0a); // stream flags: check id 10
}

TEST(ZlibDecompression, TruncatedOrCorruptStreamGivesNothing)
{
    const Bytes input = compressibleBytes(50000);
    const Bytes packed = *vexa::compress(CompressionAlgorithm::Zlib, input);
    // Half of a valid stream must fail, as must six 0xff bytes that are no stream at all.
    const Bytes truncated(packed.begin(), packed.begin() + packed.size() / 2);
    EXPECT_FALSE(vexa::decompress(CompressionAlgorithm::Zlib, truncated).has_value());
    const Bytes garbage = {0xff, 0xff, 0xff, 0xff, 0xff, 0xff};
    EXPECT_FALSE(vexa::decompress(CompressionAlgorithm::Zlib, garbage).has_value());
}

} // namespace
