// Every kind decodes what it encoded, byte for byte. The first byte picks the
// kind, the rest is the data; empty data is left out, since an empty LZ4
// stream is the end marker alone, which decodes to nothing by design.

#include "Util/Compression.h"

#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const auto algorithm = static_cast<vexa::CompressionAlgorithm>(data[0] % 3);
    const std::vector<std::uint8_t> input(data + 1, data + size);
    const auto packed = vexa::compress(algorithm, input);
    if (packed)
        fuzz::require(vexa::decompress(algorithm, *packed) == input);
    const auto block = vexa::CompressLZ4Safe(input);
    if (block)
        fuzz::require(vexa::DecompressLZ4Safe(*block) == input);
    return 0;
}
