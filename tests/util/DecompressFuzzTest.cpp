// Broken inputs for every decoder of outside data: random bytes, and valid
// streams with bytes flipped, cut short or extended. Nothing may crash or trip
// the sanitizers; a decoder either refuses or returns bytes within its cap.

#include "Util/Base64.h"
#include "Util/Compression.h"

#include "CompressionTestData.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using vexa::CompressionAlgorithm;
using Bytes = std::vector<std::uint8_t>;

using Decoder = std::function<std::optional<Bytes>(const Bytes &)>;

struct DecoderRow {
    const char *name;
    Decoder decode;
    Bytes validStream;
};

std::vector<DecoderRow> decoders()
{
    const Bytes input = compression_test::compressibleBytes(3 * 65536 + 500);
    std::vector<DecoderRow> rows;
    for (const auto &[name, algorithm] : {std::pair{"LZ4", CompressionAlgorithm::LZ4},
                                          std::pair{"LZMA", CompressionAlgorithm::LZMA},
                                          std::pair{"Zlib", CompressionAlgorithm::Zlib}}) {
        rows.push_back({name, [algorithm](const Bytes &data) { return vexa::decompress(algorithm, data); },
                        *vexa::compress(algorithm, input)});
    }
    rows.push_back({"LZ4 stored", [](const Bytes &data) { return vexa::decompress(CompressionAlgorithm::LZ4, data); },
                    *vexa::compress(CompressionAlgorithm::LZ4, compression_test::randomBytes(70000, 5))});
    rows.push_back({"LZ4 single block", [](const Bytes &data) { return vexa::DecompressLZ4Safe(data); },
                    *vexa::CompressLZ4Safe(input)});
    return rows;
}

void expectWithinCap(const std::optional<Bytes> &result)
{
    if (result) {
        EXPECT_LE(result->size(), vexa::kMaxDecompressedSize);
    }
}

TEST(DecompressFuzz, RandomBytes)
{
    std::mt19937 random(99);
    for (const DecoderRow &row : decoders()) {
        SCOPED_TRACE(row.name);
        for (int round = 0; round < 300; ++round) {
            Bytes data = compression_test::randomBytes(random() % 2000, random());
            // Half the rounds keep the stream's own opening, so that the
            // decoders get past their first check.
            if (round % 2 == 0 && data.size() >= 12)
                std::copy(row.validStream.begin(), row.validStream.begin() + 12, data.begin());
            expectWithinCap(row.decode(data));
        }
    }
}

TEST(DecompressFuzz, CorruptedValidStreams)
{
    std::mt19937 random(1234);
    for (const DecoderRow &row : decoders()) {
        SCOPED_TRACE(row.name);
        for (int round = 0; round < 200; ++round) {
            Bytes data = row.validStream;
            const int flips = 1 + int(random() % 8);
            for (int i = 0; i < flips; ++i)
                data[random() % data.size()] ^= std::uint8_t(1 + random() % 255);
            expectWithinCap(row.decode(data));
        }
    }
}

TEST(DecompressFuzz, TruncatedAndExtendedValidStreams)
{
    std::mt19937 random(77);
    for (const DecoderRow &row : decoders()) {
        SCOPED_TRACE(row.name);
        for (int round = 0; round < 100; ++round) {
            const Bytes truncated(row.validStream.begin(), row.validStream.begin() + random() % row.validStream.size());
            // A cut stream never decodes successfully to the full input, and
            // usually not at all; what matters is that nothing breaks.
            expectWithinCap(row.decode(truncated));
        }
        Bytes extended = row.validStream;
        extended.insert(extended.end(), 64, 0xA5);
        expectWithinCap(row.decode(extended));
    }
}

TEST(DecompressFuzz, TruncatedStreamsOfTheFramedKindsGiveNothing)
{
    for (const DecoderRow &row : decoders()) {
        if (std::string(row.name) == "LZ4 single block")
            continue; // its one block has no end marker of its own
        SCOPED_TRACE(row.name);
        for (std::size_t keep = 0; keep < row.validStream.size(); keep += 1 + keep / 7) {
            const Bytes truncated(row.validStream.begin(), row.validStream.begin() + keep);
            EXPECT_FALSE(row.decode(truncated).has_value()) << keep;
        }
    }
}

TEST(Base64Fuzz, DecodedRandomTextReencodesToItsSymbols)
{
    std::mt19937 random(4242);
    for (int round = 0; round < 1000; ++round) {
        std::string text(random() % 500, '\0');
        for (char &c : text)
            c = char(random() % 256);
        const Bytes decoded = vexa::base64decode(text);
        // Whatever came out is a whole number of bytes that encodes again.
        EXPECT_EQ(vexa::base64decode(vexa::base64encode(decoded)), decoded);
    }
}

} // namespace
