// Decoding speed of the look documents' compressed payloads, and the cost of
// refusing a truncated stream (which must fail in one pass, not after
// doubling its output area up to the size cap).

#include "Util/Compression.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

using vexa::CompressionAlgorithm;

// A 33^3 float LUT's worth of smoothly varying bytes, like the payloads the
// effect unpacks.
std::vector<std::uint8_t> lutLikeBytes()
{
    std::vector<std::uint8_t> bytes(33 * 33 * 33 * 3 * 4);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = std::uint8_t((i / 12) * 7 + (i % 4 == 3 ? 0x3F : i % 4));
    return bytes;
}

void decodeLut(benchmark::State &state)
{
    const auto algorithm = CompressionAlgorithm(state.range(0));
    const auto input = lutLikeBytes();
    const auto packed = *vexa::compress(algorithm, input);
    for (auto _ : state)
        benchmark::DoNotOptimize(vexa::decompress(algorithm, packed));
    state.SetBytesProcessed(std::int64_t(state.iterations() * input.size()));
}
BENCHMARK(decodeLut)->Arg(int(CompressionAlgorithm::LZ4))->Arg(int(CompressionAlgorithm::LZMA))->Arg(
    int(CompressionAlgorithm::Zlib));

void refuseTruncatedStream(benchmark::State &state)
{
    const auto algorithm = CompressionAlgorithm(state.range(0));
    const std::vector<std::uint8_t> zeros(20 << 20, 0);
    auto packed = *vexa::compress(algorithm, zeros);
    packed.resize(packed.size() / 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(vexa::decompress(algorithm, packed));
}
BENCHMARK(refuseTruncatedStream)->Arg(int(CompressionAlgorithm::LZMA))->Arg(int(CompressionAlgorithm::Zlib));

} // namespace

BENCHMARK_MAIN();
