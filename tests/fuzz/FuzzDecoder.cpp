// One decoder of compressed outside data (chosen when the harness is built):
// it refuses or hands out no more than the cap.

#include "Util/Compression.h"

#include "FuzzInput.h"

#include <span>

namespace {

std::optional<std::vector<std::uint8_t>> decode(std::span<const std::uint8_t> data)
{
#if defined(FUZZ_LZ4_BLOCK)
    return vexa::DecompressLZ4Safe(data);
#else
    return vexa::decompress(vexa::CompressionAlgorithm::FUZZ_ALGORITHM, data);
#endif
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const auto decoded = decode({data, size});
    fuzz::require(!decoded || decoded->size() <= vexa::kMaxDecompressedSize);
    return 0;
}
