/*
 * Checks the LZ4 path of vexa::compress and vexa::decompress, along with the single-block
 * CompressLZ4Safe and DecompressLZ4Safe. StreamBuilder assembles streams by hand from four-byte
 * markers: "bv4-" for a stored block with its length, "bv41" for a compressed block with raw and
 * compressed sizes, and "bv4$" for the end. Each stream is passed through decodeLZ4, and tables
 * compare the result with the expected bytes, or with nullopt for a refusal. Further tests cover
 * sizes refused before allocation, the cap on total output, references from one block into the
 * previous one, and the encoder choosing stored blocks for incompressible input.
 */
#include "Util/Compression.h"

#include "CompressionTestData.h"

#include <gtest/gtest.h>

#include <lz4.h>

#include <climits>
#include <string>
#include <vector>

namespace {

using vexa::CompressionAlgorithm;
using Bytes = std::vector<std::uint8_t>;
using compression_test::compressibleBytes;
using compression_test::randomBytes;

// Builds streams piece by piece: markers as text, sizes as 32-bit
// little-endian numbers, payloads as bytes.
class StreamBuilder {
public:
    // Copies exactly four characters, so the text must have at least four. "bv4" plus its
    // terminator still counts as four.
    StreamBuilder &marker(const char *text)
    {
        m_bytes.insert(m_bytes.end(), text, text + 4);
        return *this;
    }
    StreamBuilder &u32(std::uint32_t value)
    {
        // Least significant byte first. For example, 0x00000102 becomes 02 01 00 00.
        for (int i = 0; i < 4; ++i)
            m_bytes.push_back(std::uint8_t(value >> (8 * i)));
        return *this;
    }
    StreamBuilder &bytes(const Bytes &payload)
    {
        m_bytes.insert(m_bytes.end(), payload.begin(), payload.end());
        return *this;
    }
    StreamBuilder &text(const std::string &payload) { return bytes(Bytes(payload.begin(), payload.end())); }
    // A "bv41" block holding one independent LZ4 block of raw, whose stated
    // raw size may differ from the real one.
    StreamBuilder &compressedBlock(const Bytes &raw, std::uint32_t statedRawSize)
    {
        // LZ4_compressBound gives room for the worst case, so compression cannot run out of space.
        // The buffer is then cut to the size LZ4_compress_default returns.
        Bytes block(LZ4_compressBound(int(raw.size())));
        const int size = LZ4_compress_default(reinterpret_cast<const char *>(raw.data()),
                                              reinterpret_cast<char *>(block.data()), int(raw.size()),
                                              int(block.size()));
        block.resize(size);
        // The block header is the marker, the stated raw size and the compressed size, 12 bytes in
        // all, followed by the payload.
        return marker("bv41").u32(statedRawSize).u32(std::uint32_t(block.size())).bytes(block);
    }
    StreamBuilder &compressedBlock(const Bytes &raw) { return compressedBlock(raw, std::uint32_t(raw.size())); }

    // Returns a copy, so the builder can keep growing after a build.
    Bytes build() const { return m_bytes; }

private:
    Bytes m_bytes;
};

// A nullopt result means the stream was refused at any point. No partial output comes back.
std::optional<Bytes> decodeLZ4(const Bytes &stream)
{
    return vexa::decompress(CompressionAlgorithm::LZ4, stream);
}

const Bytes kAbc = {'a', 'b', 'c'};

struct StreamCase {
    const char *name;
    Bytes stream;
    std::optional<Bytes> expected;
};

TEST(LZ4StreamDecode, FramingTable)
{
    const Bytes sample = compressibleBytes(3000);
    // Together the rows show the framing rules. Stored blocks are joined and bytes after the end
    // marker are ignored. An empty stored block decodes to nothing, but an end marker alone is
    // refused. All blocks must be of the first block's kind. A stated raw size must match the
    // decoded size exactly. No stated size may run past the bytes present.
    const StreamCase cases[] = {
        {"stored block", StreamBuilder().marker("bv4-").u32(3).text("abc").marker("bv4$").build(), kAbc},
        {"stored blocks then trailing bytes",
         StreamBuilder().marker("bv4-").u32(1).text("a").marker("bv4-").u32(2).text("bc").marker("bv4$").text("xyz").build(),
         kAbc},
        {"empty stored block", StreamBuilder().marker("bv4-").u32(0).marker("bv4$").build(), Bytes{}},
        {"compressed block", StreamBuilder().compressedBlock(sample).marker("bv4$").build(), sample},
        {"missing end marker", StreamBuilder().marker("bv4-").u32(3).text("abc").build(), std::nullopt},
        {"half an end marker", StreamBuilder().marker("bv4-").u32(3).text("abcbv").build(), std::nullopt},
        {"size past the data", StreamBuilder().marker("bv4-").u32(4).text("abc").marker("bv4$").build(),
         std::nullopt},
        {"size far past the data", StreamBuilder().marker("bv4-").u32(0xFFFFFFFF).text("abc").build(), std::nullopt},
        {"end marker alone", StreamBuilder().marker("bv4$").build(), std::nullopt},
        {"shorter than a marker", StreamBuilder().text("bv4").build(), std::nullopt},
        {"unknown first marker", StreamBuilder().marker("bv42").u32(0).marker("bv4$").build(), std::nullopt},
        {"unknown later marker", StreamBuilder().marker("bv4-").u32(1).text("a").marker("xxxx").build(),
         std::nullopt},
        {"stored then compressed",
         StreamBuilder().marker("bv4-").u32(3).text("abc").compressedBlock(sample).marker("bv4$").build(),
         std::nullopt},
        {"compressed then stored",
         StreamBuilder().compressedBlock(sample).marker("bv4-").u32(3).text("abc").marker("bv4$").build(),
         std::nullopt},
        {"stated raw size too large",
         StreamBuilder().compressedBlock(sample, std::uint32_t(sample.size() + 1)).marker("bv4$").build(),
         std::nullopt},
        {"stated raw size too small",
         StreamBuilder().compressedBlock(sample, std::uint32_t(sample.size() - 1)).marker("bv4$").build(),
         std::nullopt},
        {"compressed size past the data", StreamBuilder().marker("bv41").u32(10).u32(100).text("abc").build(),
         std::nullopt},
        {"compressed header cut short", StreamBuilder().marker("bv41").u32(10).build(), std::nullopt},
    };
    for (const StreamCase &row : cases)
        EXPECT_EQ(decodeLZ4(row.stream), row.expected) << row.name;
}

TEST(LZ4StreamDecode, ImpossibleSizesAreRefusedBeforeAnyAllocation)
{
    // Under AddressSanitizer a 4 GiB allocation would abort the test, and a
    // size beyond INT_MAX used to end the process in a narrowing check.
    const StreamCase cases[] = {
        {"raw size 4 GiB", StreamBuilder().marker("bv41").u32(0xFFFFFFFF).u32(4).text("\x40xyz").marker("bv4$").build(),
         std::nullopt},
        {"raw size above INT_MAX",
         StreamBuilder().marker("bv41").u32(0x80000000u).u32(4).text("\x40xyz").marker("bv4$").build(),
         std::nullopt},
        {"raw size beyond what the payload can expand to",
         StreamBuilder().marker("bv41").u32(255 * 4 + 1).u32(4).text("\x40xyz").marker("bv4$").build(),
         std::nullopt},
        {"compressed size above INT_MAX", StreamBuilder().marker("bv41").u32(10).u32(0x80000000u).build(),
         std::nullopt},
    };
    // For the third row, 255 * 4 + 1 = 1021 is one byte more than 255 raw bytes for each of the
    // four payload bytes.
    for (const StreamCase &row : cases)
        EXPECT_EQ(decodeLZ4(row.stream), row.expected) << row.name;
}

TEST(LZ4StreamDecode, TotalOutputIsCapped)
{
    // Compressed blocks of zeros state 65536 raw bytes each from a few hundred
    // payload bytes, so a small stream can reach the cap.
    const Bytes zeros(65536, 0);
    StreamBuilder fitting;
    // Rounds down, so the fitting stream stays within the cap and one more block goes over it.
    // With a cap of 1,000,000, for example, 15 blocks give 983,040 bytes and a 16th gives
    // 1,048,576.
    const std::size_t blocksUnderCap = vexa::kMaxDecompressedSize / zeros.size();
    for (std::size_t i = 0; i < blocksUnderCap; ++i)
        fitting.compressedBlock(zeros);
    // Copied before the end marker is added, so the overflowing stream holds the same blocks plus
    // exactly one more.
    StreamBuilder overflowing = fitting;
    fitting.marker("bv4$");
    overflowing.compressedBlock(zeros).marker("bv4$");

    const auto decoded = decodeLZ4(fitting.build());
    ASSERT_TRUE(decoded.has_value());
    EXPECT_EQ(decoded->size(), blocksUnderCap * zeros.size());
    EXPECT_FALSE(decodeLZ4(overflowing.build()).has_value());
}

TEST(LZ4StreamDecode, LaterBlocksCopyFromEarlierOnes)
{
    // Blocks of a phrase that repeats across block borders: the writer's
    // continued compression refers back into the previous block.
    const Bytes input = compressibleBytes(5 * 65536 + 1234);
    const auto packed = vexa::compress(CompressionAlgorithm::LZ4, input);
    ASSERT_TRUE(packed.has_value());
    // Compressible input makes the encoder write compressed blocks, so the later-block check below
    // exercises references between blocks.
    ASSERT_EQ(std::string(packed->begin(), packed->begin() + 4), "bv41");
    EXPECT_EQ(decodeLZ4(*packed), input);

    // Each block decoded alone fails once it refers to the block before it.
    const std::uint32_t firstCompressed =
        std::uint32_t((*packed)[8]) | std::uint32_t((*packed)[9]) << 8 | std::uint32_t((*packed)[10]) << 16;
    // Bytes 8 to 10 are the low three bytes of the first block's compressed size, and the fourth
    // byte is left out. The second block starts after the 12-byte header and that payload.
    Bytes secondAlone(packed->begin() + 12 + firstCompressed, packed->end());
    EXPECT_FALSE(decodeLZ4(secondAlone).has_value());
}

TEST(LZ4StreamEncode, IncompressibleInputIsStored)
{
    // The random bytes, made with seed 11, do not compress, so the encoder stores them instead.
    const Bytes input = randomBytes(65536 * 2 + 10, 11);
    const auto packed = vexa::compress(CompressionAlgorithm::LZ4, input);
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(std::string(packed->begin(), packed->begin() + 4), "bv4-");
    // The 131,082 bytes go into three stored blocks, each adding a 4-byte marker and a 4-byte
    // length, and the end marker adds 4 more. That makes the input size plus 28.
    EXPECT_EQ(packed->size(), input.size() + 3 * 8 + 4);
    EXPECT_EQ(decodeLZ4(*packed), input);
}

TEST(LZ4StreamEncode, EmptyInputIsTheEndMarkerAlone)
{
    const auto packed = vexa::compress(CompressionAlgorithm::LZ4, Bytes{});
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(std::string(packed->begin(), packed->end()), "bv4$");
    // The encoder writes the end marker alone for empty input, and the decoder refuses that
    // stream, just as in the "end marker alone" row.
    EXPECT_FALSE(decodeLZ4(*packed).has_value());
}

TEST(LZ4SingleBlock, RoundTripAndRefusals)
{
    const Bytes input = compressibleBytes(100000);
    const auto packed = vexa::CompressLZ4Safe(input);
    ASSERT_TRUE(packed.has_value());
    EXPECT_EQ(vexa::DecompressLZ4Safe(*packed), input);

    // Three bytes are refused, as is a stream whose first four bytes are all 0xFF, as is the first
    // half of a valid stream.
    EXPECT_FALSE(vexa::DecompressLZ4Safe(Bytes{1, 0, 0}).has_value());
    Bytes hugeClaim = *packed;
    hugeClaim[0] = hugeClaim[1] = hugeClaim[2] = hugeClaim[3] = 0xFF;
    EXPECT_FALSE(vexa::DecompressLZ4Safe(hugeClaim).has_value());
    Bytes truncated(packed->begin(), packed->begin() + packed->size() / 2);
    EXPECT_FALSE(vexa::DecompressLZ4Safe(truncated).has_value());
}

} // namespace
